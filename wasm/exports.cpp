// What the JavaScript package calls besides the C interface itself: many
// lines in one call, and a line's notes gathered into one record that the
// package reads from memory; and for the page, the consoles' own texts.
// Everything else it calls is tolvanex.h's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/linereader.h"
#include "strings/language.h"
#include "tolvanex/tolvanex.h"

namespace {

// One note in the record, as the package reads it: nine 32-bit fields and
// the value. Offsets count from the record's start.
struct NoteRecord {
    std::int32_t kind;
    std::uint32_t column;
    std::uint32_t endColumn;
    std::uint32_t readLength;
    std::uint32_t text;
    std::uint32_t textLength;
    std::uint32_t message;
    std::uint32_t messageLength;
    std::int32_t noValue;  // tvx_note_no_value
    double value;
};
static_assert(sizeof(NoteRecord) == 48 && offsetof(NoteRecord, value) == 40);

// The record: the count, the notes, then their texts and sentences.
struct Gathered {
    int language;
    std::string notes;  // NoteRecords
    std::string texts;  // each note's text, then its sentence
};

std::string record;  // the last one made, which the package reads before its next call

std::uint32_t size32(std::size_t n) { return static_cast<std::uint32_t>(n); }

void gather(void* context, const tvx_note* note) noexcept {
    auto& g = *static_cast<Gathered*>(context);
    NoteRecord r{note->kind,
                 size32(note->column),
                 size32(note->end_column),
                 size32(note->read_length),
                 size32(g.texts.size()),
                 size32(note->text_length),
                 0,
                 0,
                 tvx_note_no_value(note->kind),
                 note->value};
    g.texts.append(note->text, note->text_length);
    r.message = size32(g.texts.size());
    char sentence[256];
    const std::size_t length = tvx_describe(note, g.language, sentence, sizeof sentence);
    if (length < sizeof sentence) {
        g.texts.append(sentence, length);
    } else {
        std::string longer(length + 1, '\0');
        tvx_describe(note, g.language, longer.data(), longer.size());
        g.texts.append(longer.data(), length);
    }
    r.messageLength = size32(g.texts.size() - r.message);
    g.notes.append(reinterpret_cast<const char*>(&r), sizeof r);
}

}  // namespace

extern "C" {

// Evaluates `count` lines of the `size` bytes at `bytes`, line i from
// ends[i - 1] (0 for the first) to ends[i], each value to values[i]. With
// `chain` each line's res is the value of the line before it, the first's
// `prev`; without, every line's is `prev`. False, with nothing evaluated,
// where the ends do not cut the bytes into lines: one before the one before
// it, or the last not at `size`.
__attribute__((used)) bool tvxjs_eval_many(const char* bytes, std::uint32_t size, const std::uint32_t* ends,
                                           std::uint32_t count, double prev, int chain, double* values) {
    std::uint32_t start = 0;
    for (std::uint32_t i = 0; i < count; start = ends[i++]) {
        if (ends[i] < start) return false;
    }
    if (start != size) return false;
    start = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double value = tvx_eval(bytes + start, ends[i] - start, prev);
        values[i] = value;
        if (chain != 0) prev = value;
        start = ends[i];
    }
    return true;
}

// The notes of a line, with their sentences in `language`, as one record:
// a 32-bit count, the notes (NoteRecord), their texts; the line's value to
// *value. The record lasts until the next call.
__attribute__((used)) const char* tvxjs_notes(const char* line, std::size_t length, double prev, int language,
                                              double* value) {
    Gathered g{language, {}, {}};
    *value = tvx_notes(line, length, prev, 0, gather, &g);
    const std::uint32_t count = size32(g.notes.size() / sizeof(NoteRecord));
    const std::size_t head = sizeof count + g.notes.size();
    record.assign(reinterpret_cast<const char*>(&count), sizeof count);
    record.append(4, '\0');  // the values stay 8-byte aligned
    for (std::size_t at = 0; at < g.notes.size(); at += sizeof(NoteRecord)) {
        NoteRecord r;
        std::memcpy(&r, g.notes.data() + at, sizeof r);
        r.text += size32(head + 4);
        r.message += size32(head + 4);
        record.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    record += g.texts;
    return record.data();
}

// A text of the consoles, in a TVX_ language, as printf formats it: 0 the
// prompt, 1 the result ("=%s", its argument the number), 2 the refusal of a
// long line (its argument the longest line taken, tvxjs_max_line), 3 a note
// ("Column %zu: %s"); "" for any other.
__attribute__((used)) const char* tvxjs_console_text(int language, int which) {
    const tvx::Language& words = language == TVX_PORTUGUESE ? tvx::kPortuguese : tvx::kEnglish;
    switch (which) {
        case 0: return words.prompt;
        case 1: return words.result;
        case 2: return words.lineTooLong;
        case 3: return words.noteLine;
        default: return "";
    }
}

// The longest line the consoles take, in bytes.
__attribute__((used)) std::size_t tvxjs_max_line() { return tvx::kMaxLine; }

}  // extern "C"
