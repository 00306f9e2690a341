// The C interface, include/tolvanex/tolvanex.h: thin calls into the evaluator
// and the programs' own notes and number formats. Nothing may throw out of it;
// allocation is all that can fail, and a failed one is told through errno.
#include "tolvanex/tolvanex.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evaluator.h"
#include "strings/language.h"
#include "strings/notes.h"
#include "strings/numbers.h"

namespace {

constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();

// A NULL line is the empty line only with length 0.
bool validLine(const char* line, std::size_t length) { return line != nullptr || length == 0; }

std::string_view lineOf(const char* line, std::size_t length) {
    return line == nullptr ? std::string_view() : std::string_view(line, length);
}

// As snprintf: the whole length, at most `capacity` bytes written, the last a NUL.
std::size_t copyOut(std::string_view text, char* buffer, std::size_t capacity) {
    if (capacity > 0) {
        const std::size_t n = std::min(text.size(), capacity - 1);
        text.copy(buffer, n);
        buffer[n] = '\0';
    }
    return text.size();
}

// The header's TVX_NOTE_ constants are plain numbers, for C; each must be
// the number of its kind in evaluator/notekinds.h.
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) \
    static_assert((constant) == (number), #constant " keeps its number");
TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND

// The kinds are numbered from 1 in their order (observer.h checks it).
int kindNumber(tvx::NoteKind kind) { return static_cast<int>(kind) + 1; }

// The evaluator's kind of a C kind; false for a number that names none.
bool kindOf(int number, tvx::NoteKind& kind) {
    if (number < 1 || number > tvx::kNoteKinds) return false;
    kind = static_cast<tvx::NoteKind>(number - 1);
    return true;
}

// What `work` returns, with errno as the caller left it (the evaluator's
// arithmetic may set it); should memory run out, `failed()` with ENOMEM.
template <typename Work, typename Failed>
auto orOutOfMemory(Work work, Failed failed) {
    int* const error = &errno;  // one look-up of the thread's errno
    const int saved = *error;
    try {
        auto result = work();
        *error = saved;
        return result;
    } catch (...) {
        *error = ENOMEM;
        return failed();
    }
}

double refused() { return kRefused; }

// Whether a note of this kind leaves the line without a value (NAN); the
// others tell how a value was read.
bool noValue(tvx::NoteKind kind) {
    constexpr bool kNoValue[] = {
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) (noValue) != 0,
        TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND
    };
    return kNoValue[static_cast<int>(kind)];
}

// The value, and in `rewritten` the text rewritten.
double rewrite(std::string_view line, double prev, unsigned flags, std::string& rewritten) {
    return (flags & TVX_FLAT) != 0 ? tvx::evalFlat(line, prev, rewritten) : tvx::evalArith(line, prev, rewritten);
}

}  // namespace

extern "C" {

double tvx_eval(const char* line, std::size_t length, double prev) {
    if (!validLine(line, length)) return kRefused;
    return orOutOfMemory([&] { return tvx::evalLine(lineOf(line, length), prev); }, refused);
}

double tvx_eval_flat(const char* line, std::size_t length, double prev) {
    if (!validLine(line, length)) return kRefused;
    return orOutOfMemory([&] { return tvx::evalLine(lineOf(line, length), prev, {.flat = true}); }, refused);
}

std::size_t tvx_rewrite(const char* line, std::size_t length, double prev, unsigned flags, double* value, char* text,
                        std::size_t capacity) {
    if (value != nullptr) *value = kRefused;
    if (!validLine(line, length) || (text == nullptr && capacity > 0)) return 0;
    return orOutOfMemory(
        [&] {
            std::string rewritten;
            const double result = rewrite(lineOf(line, length), prev, flags, rewritten);
            if (value != nullptr) *value = result;
            return copyOut(rewritten, text, capacity);
        },
        [&] { return copyOut({}, text, capacity); });
}

double tvx_notes(const char* line, std::size_t length, double prev, unsigned flags, tvx_note_fn notify, void* context) {
    if (!validLine(line, length) || notify == nullptr) return kRefused;
    // Every note is collected before the first call, so that a shortage ends
    // the call before it has told any; what the callbacks do to errno stays.
    std::vector<tvx::Note> notes;
    const double result = orOutOfMemory(
        [&] {
            tvx::NoteCollector collector;
            const double value = tvx::evalLine(lineOf(line, length), prev, {&collector, (flags & TVX_FLAT) != 0});
            notes = collector.take();
            return value;
        },
        refused);
    for (const tvx::Note& n : notes) {
        const tvx_note note{kindNumber(n.kind), n.column, n.text.c_str(), n.text.size(),
                            n.readLength,       n.value,  n.endColumn};
        notify(context, &note);
    }
    return result;
}

std::size_t tvx_describe(const tvx_note* note, int language, char* text, std::size_t capacity) {
    tvx::NoteKind kind;
    if (note == nullptr || (text == nullptr && capacity > 0) || (note->text == nullptr && note->text_length > 0)) {
        return 0;
    }
    if (!kindOf(note->kind, kind) || (language != TVX_ENGLISH && language != TVX_PORTUGUESE)) {
        return copyOut({}, text, capacity);
    }
    return orOutOfMemory(
        [&] {
            const tvx::Note n{
                kind,        note->column,    std::string(lineOf(note->text, note->text_length)), note->read_length,
                note->value, note->end_column};
            const tvx::Language& words = language == TVX_PORTUGUESE ? tvx::kPortuguese : tvx::kEnglish;
            return copyOut(tvx::describe(n, words.notes), text, capacity);
        },
        [&] { return copyOut({}, text, capacity); });
}

std::size_t tvx_format(double value, int digits, char* text, std::size_t capacity) {
    static_assert(TVX_FORMAT_BATCH == tvx::kShortest && TVX_FORMAT_CONSOLE == tvx::kConsoleDigits);
    if (text == nullptr && capacity > 0) return 0;
    if (digits < tvx::kShortest || digits > tvx::kMaxDigits) return copyOut({}, text, capacity);
    char buffer[tvx::kNumberRoom];
    return copyOut(tvx::formatNumber(value, digits, buffer), text, capacity);
}

const char* tvx_version(void) { return TVX_VERSION; }

long tvx_version_number(void) {
    static_assert(TVX_VERSION_NUMBER == TVX_VERSION_MAJOR * 10000 + TVX_VERSION_MINOR * 100 + TVX_VERSION_PATCH);
    return TVX_VERSION_NUMBER;
}

int tvx_note_no_value(int kind) {
    tvx::NoteKind k;
    return kindOf(kind, k) && noValue(k) ? 1 : 0;
}

}  // extern "C"
