/*
 * Turns what the library tells about a line into Python tuples, in two stages. Collector::collect
 * runs tvx_notes with collectOne as its callback, which copies a note and its sentence into a Told
 * and touches no Python object. Later noteOf makes a tuple of a Told, and notesOf joins both
 * stages for a single line. The stages share the collector's notes and its failed flag, which has
 * to be checked before the notes are used. makeNoteType has to succeed before the first noteOf,
 * which calls the class kept in noteType.
 */
#include "python/notes.h"

#include <cerrno>
#include <cmath>
#include <string_view>

#include "evaluator/notekinds.h"  // the list of kinds alone: plain macros
#include "tolvanex/tolvanex.h"

namespace tvx::python {

namespace {

PyObject* noteType = nullptr;

// The kinds by name, as Python code compares them: note.kind == "partly_read".
struct KindName {
    int kind;
    const char* name;
};
constexpr KindName kKinds[] = {
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) {constant, name},
    TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND
};

// A kind the library has and this module does not yet: "kind_N".
PyObject* kindName(int kind) {
    for (const KindName& known : kKinds) {
        if (known.kind == kind) return PyUnicode_FromString(known.name);
    }
    return PyUnicode_FromFormat("kind_%d", kind);
}

struct Field {
    const char* name;
    const char* doc;
};
// The order is that of the tuple: makeNoteType names the fields from it and noteOf passes its
// values by position, so both lists and the first line of kNoteDoc have to change together. An
// entry without a value in noteOf would leave a null there, which it takes for a failure.
constexpr Field kFields[] = {
    {"kind", "What the note is about, by name: 'partly_read', 'constant_e', ..."},
    {"column", "Where it begins: characters from 1 in the line."},
    {"text", "The characters it is about, as typed."},
    {"message", "The sentence tolvanex-batch --warn prints for it, in the language asked for."},
    {"value", "What the operand, the bracket or the power counts as."},
    {"end_column", "One past the last character it is about: text is line[column - 1:end_column - 1]."},
    {"read_length", "For 'partly_read': the characters at the start of text read as a number; else 0."},
    {"no_value", "True when a note of this kind means the line has no value (nan)."},
};
constexpr Py_ssize_t kFieldCount = sizeof kFields / sizeof kFields[0];

constexpr const char* kNoteDoc =
    "Note(kind, column, text, message, value, end_column, read_length, no_value)\n"
    "\n"
    "One place where a line may not be read as its writer meant, as the\n"
    "programs' --warn tells it. A named tuple: note.kind, note.column, ...,\n"
    "note._asdict(); columns count characters of the line, from 1. The note\n"
    "never changes the result; tolvanex.notes() and notes_many() give them.\n"
    "\n"
    "    >>> tolvanex.notes('2+3,5')[0]._asdict()['end_column']\n"
    "    6\n";

// The characters of the first `bytes` bytes of `text`, as a str of them
// holds them; null with the error set.
PyObject* charactersOf(std::string_view text, std::size_t bytes) {
    // The text is decoded just to be counted: bytes and characters differ once a character takes
    // more than one byte. substr cuts a count beyond the end down to the text.
    PyObject* part = textOf(text.substr(0, bytes));
    if (part == nullptr) return nullptr;
    const Py_ssize_t characters = PyUnicode_GET_LENGTH(part);
    Py_DECREF(part);
    return PyLong_FromSsize_t(characters);
}

// No exception may cross the C interface back.
void collectOne(void* context, const tvx_note* note) noexcept {
    auto& collector = *static_cast<Collector*>(context);
    try {
        Told told{collector.row,         note->kind,        note->column,
                  note->end_column,      note->read_length, std::string(note->text, note->text_length),
                  std::string(64, '\0'), note->value};
        std::size_t length = tvx_describe(note, collector.language, told.message.data(), told.message.size());
        // A length that reaches the buffer's size means the sentence did not fit with its closing
        // NUL. One of 63 bytes fits in the 64; one of 64 does not, so the buffer grows to 65 and
        // the sentence is written again. The last resize drops the unused end.
        if (length >= told.message.size()) {
            told.message.resize(length + 1);
            length = tvx_describe(note, collector.language, told.message.data(), told.message.size());
        }
        told.message.resize(length);
        collector.notes.push_back(std::move(told));
    } catch (...) {
        // The exception ends here, so this flag is the one trace of it: a single lost note marks
        // the whole collection.
        collector.failed = true;
    }
}

}  // namespace

double Collector::collect(const Line& line, double prev) {
    // nan is also an ordinary result, so it counts as a failure only with ENOMEM beside it. An
    // ENOMEM left by an earlier call would make an ordinary nan look like one, hence the reset.
    errno = 0;
    const double value = tvx_notes(line.data(), line.size(), prev, 0, collectOne, this);
    if (std::isnan(value) && errno == ENOMEM) failed = true;
    return value;
}

PyObject* makeNoteType() {
    if (noteType != nullptr) {
        Py_INCREF(noteType);
        return noteType;
    }
    PyObject* names = PyTuple_New(kFieldCount);
    if (names == nullptr) return nullptr;
    for (Py_ssize_t i = 0; i < kFieldCount; ++i) {
        PyObject* name = PyUnicode_FromString(kFields[i].name);
        if (name == nullptr) {
            Py_DECREF(names);
            return nullptr;
        }
        PyTuple_SET_ITEM(names, i, name);
    }
    PyObject* collections = PyImport_ImportModule("collections");
    PyObject* type = nullptr;
    if (collections != nullptr) {
        PyObject* make = PyObject_GetAttrString(collections, "namedtuple");
        PyObject* args = Py_BuildValue("(sO)", "Note", names);
        // Without a module given, namedtuple would take it from the calling frame; pickle finds
        // the class by this name, as tolvanex.Note.
        PyObject* kwargs = Py_BuildValue("{ss}", "module", "tolvanex");
        if (make != nullptr && args != nullptr && kwargs != nullptr) type = PyObject_Call(make, args, kwargs);
        Py_XDECREF(make);
        Py_XDECREF(args);
        Py_XDECREF(kwargs);
        Py_DECREF(collections);
    }
    Py_DECREF(names);
    if (type == nullptr) return nullptr;
    // The class and each field tell what they hold, for help(tolvanex.Note).
    PyObject* typeDoc = PyUnicode_FromString(kNoteDoc);
    bool documented = typeDoc != nullptr && PyObject_SetAttrString(type, "__doc__", typeDoc) == 0;
    Py_XDECREF(typeDoc);
    for (const Field& field : kFields) {
        if (!documented) break;
        PyObject* property = PyObject_GetAttrString(type, field.name);
        PyObject* doc = PyUnicode_FromString(field.doc);
        documented = property != nullptr && doc != nullptr && PyObject_SetAttrString(property, "__doc__", doc) == 0;
        Py_XDECREF(property);
        Py_XDECREF(doc);
    }
    if (!documented) {
        Py_DECREF(type);
        return nullptr;
    }
    // Stored only once fully documented, so a failed attempt leaves noteType null and can be
    // repeated. noteType keeps one reference and the caller gets the second.
    noteType = type;
    Py_INCREF(noteType);
    return noteType;
}

PyObject* noteOf(const Told& told, Columns& columns) {
    PyObject* fields[kFieldCount] = {
        kindName(told.kind),
        PyLong_FromSize_t(columns.of(told.column)),
        textOf(told.text),
        textOf(told.message),
        PyFloat_FromDouble(told.value),
        PyLong_FromSize_t(columns.of(told.endColumn)),
        charactersOf(told.text, told.readLength),
        PyBool_FromLong(tvx_note_no_value(told.kind)),
    };
    PyObject* note = nullptr;
    bool complete = true;
    for (PyObject* field : fields) complete = complete && field != nullptr;
    // The call borrows its arguments, so they are released below whether it ran or not; Py_XDECREF
    // passes over the nulls of those that failed.
    if (complete) note = PyObject_Vectorcall(noteType, fields, kFieldCount, nullptr);
    for (PyObject* field : fields) Py_XDECREF(field);
    return note;
}

PyObject* notesOf(const Line& line, double prev, int language) {
    Collector collector{language, {}};
    collector.collect(line, prev);
    // A list short of notes would look complete, so a failure raises MemoryError instead.
    if (collector.failed) return PyErr_NoMemory();
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(collector.notes.size()));
    if (list == nullptr) return nullptr;
    Columns columns(line.str());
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
