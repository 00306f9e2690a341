#include "python/notes.h"

#include <cstddef>
#include <string>
#include <vector>

#include "tolvanex/tolvanex.h"

namespace tvx::python {

namespace {

PyTypeObject* noteType = nullptr;

// The kinds by name, as Python code compares them: note.kind == "partly_read".
struct KindName {
    int kind;
    const char* name;
};
constexpr KindName kKinds[] = {
    {TVX_NOTE_PARTLY_READ, "partly_read"},
    {TVX_NOTE_NOT_A_NUMBER, "not_a_number"},
    {TVX_NOTE_CONSTANT_E, "constant_e"},
    {TVX_NOTE_NAME_PASSED_OVER, "name_passed_over"},
    {TVX_NOTE_NO_PARTNER, "no_partner"},
    {TVX_NOTE_NEVER_RESOLVED, "never_resolved"},
    {TVX_NOTE_NAME_NEVER_ENDS, "name_never_ends"},
    {TVX_NOTE_TOO_LARGE, "too_large"},
    {TVX_NOTE_TOO_SMALL, "too_small"},
    {TVX_NOTE_NAME_WITHOUT_BRACKET, "name_without_bracket"},
    {TVX_NOTE_EMPTY_OPERAND, "empty_operand"},
    {TVX_NOTE_NO_LAST_OPERAND, "no_last_operand"},
    {TVX_NOTE_IGNORED_AFTER_EQUALS, "ignored_after_equals"},
    {TVX_NOTE_NUL_ENDS_LINE, "nul_ends_line"},
    {TVX_NOTE_POWER_TOO_LARGE, "power_too_large"},
    {TVX_NOTE_POWER_TOO_SMALL, "power_too_small"},
};

// A kind the library has and this module does not yet: "kind_N".
PyObject* kindName(int kind) {
    for (const KindName& known : kKinds) {
        if (known.kind == kind) return PyUnicode_FromString(known.name);
    }
    return PyUnicode_FromFormat("kind_%d", kind);
}

PyStructSequence_Field kFields[] = {
    {"kind", "what the note is about, by name: 'partly_read', 'constant_e', ..."},
    {"column", "where it begins: characters from 1 in the line"},
    {"text", "the characters it is about, as typed"},
    {"message", "the sentence tolvanex-batch --warn prints for it, in the language asked for"},
    {"value", "what the operand, the bracket or the power counts as"},
    {nullptr, nullptr},
};

PyStructSequence_Desc kDescription = {
    "tolvanex.Note",
    "Note(kind, column, text, message, value)\n"
    "\n"
    "One place where a line may not be read as its writer meant, as the\n"
    "programs' --warn tells it. A named tuple: note.kind, note.column, ...\n"
    "The note never changes the result; tolvanex.notes() gives them.",
    kFields,
    5,
};

// One note as the C interface told it, with its sentence.
struct Told {
    int kind;
    std::size_t column;
    std::string text;
    std::string message;
    double value;
};

struct Collector {
    int language;
    std::vector<Told> notes;
    bool failed = false;  // out of memory: a note may be missing
};

// No exception may cross the C interface back.
void collect(void* context, const tvx_note* note) noexcept {
    auto& collector = *static_cast<Collector*>(context);
    try {
        Told told{note->kind, note->column, std::string(note->text, note->text_length), std::string(64, '\0'),
                  note->value};
        std::size_t length = tvx_describe(note, collector.language, told.message.data(), told.message.size());
        if (length >= told.message.size()) {
            told.message.resize(length + 1);
            length = tvx_describe(note, collector.language, told.message.data(), told.message.size());
        }
        told.message.resize(length);
        collector.notes.push_back(std::move(told));
    } catch (...) {
        collector.failed = true;
    }
}

PyObject* noteOf(const Told& told, Columns& columns) {
    PyObject* note = PyStructSequence_New(noteType);
    if (note == nullptr) return nullptr;
    PyObject* fields[] = {kindName(told.kind), PyLong_FromSize_t(columns.of(told.column)), textOf(told.text),
                          textOf(told.message), PyFloat_FromDouble(told.value)};
    bool complete = true;
    for (Py_ssize_t i = 0; i < 5; ++i) {
        if (fields[i] == nullptr) complete = false;
        PyStructSequence_SET_ITEM(note, i, fields[i]);
    }
    if (!complete) Py_CLEAR(note);
    return note;
}

}  // namespace

PyTypeObject* makeNoteType() {
    if (noteType == nullptr) noteType = PyStructSequence_NewType(&kDescription);
    Py_XINCREF(noteType);
    return noteType;
}

PyObject* notesOf(PyObject* line, const Line& bytes, double prev, int language) {
    Collector collector{language, {}};
    tvx_notes(bytes.data(), bytes.size(), prev, 0, collect, &collector);
    if (collector.failed) return PyErr_NoMemory();
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(collector.notes.size()));
    if (list == nullptr) return nullptr;
    Columns columns(line);
    for (std::size_t i = 0; i < collector.notes.size(); ++i) {
        PyObject* note = noteOf(collector.notes[i], columns);
        if (note == nullptr) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), note);
    }
    return list;
}

}  // namespace tvx::python
