/*
 * Turns collected notes into sentences for the user. take empties the collector and puts its notes
 * in order; describe then words one note, using its kind to look up both the format in the
 * language's table and the arguments that format expects. The lookup table and the enum come from
 * one list, whose order must match the NoteKind values.
 */
#include "strings/notes.h"

#include "strings/numbers.h"
#include "strings/printable.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tvx {

std::vector<Note> NoteCollector::take() {
    std::vector<Note> notes = std::exchange(notes_, {});
    // Sorting comes first because unique compares only neighbours; being stable, it keeps notes of
    // one column in order of arrival.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.column < b.column; });
    const auto same = [](const Note& a, const Note& b) {
        return a.kind == b.kind && a.column == b.column && a.text == b.text;
    };
    notes.erase(std::unique(notes.begin(), notes.end(), same), notes.end());
    return notes;
}

namespace {

// What a sentence is filled in with: the last column of evaluator/notekinds.h.
enum class Sentence { none, text, textValue, textValueRest, bytesAfter };

struct KindSentence {
    const char* NoteTexts::*format;
    Sentence arguments;
};

// Each kind's sentence, by its NoteKind.
constexpr KindSentence kSentences[] = {
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) {&NoteTexts::kind, Sentence::sentence},
    TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND
};

}  // namespace

std::string describe(const Note& n, const NoteTexts& t) {
    const int kind = static_cast<int>(n.kind);
    // Checked before the kind is used as an index.
    if (kind < 0 || kind >= kNoteKinds) return {};
    const KindSentence& sentence = kSentences[kind];
    const char* format = t.*sentence.format;
    // What the line holds is quoted escaped: it reaches a terminal.
    const std::string quoted = printable(n.text);
    const char* text = quoted.c_str();
    char number[kNumberRoom];
    const char* value = formatNumber(n.value, kConsoleDigits, number).data();
    switch (sentence.arguments) {
        // Returned without formatting, so a "%%" in such a text would stay doubled.
        case Sentence::none: return format;
        case Sentence::text: return formatText(format, text);
        case Sentence::textValue: return formatText(format, text, value);
        case Sentence::textValueRest: {
            // Cut from the raw text, as escapes would shift the offset: "12abc" with a readLength
            // of 2 leaves "abc". The min keeps substr from throwing.
            const std::string ignored =
                printable(std::string_view(n.text).substr(std::min(n.readLength, n.text.size())));
            return formatText(format, text, value, ignored.c_str());
        }
        case Sentence::bytesAfter: {
            // For a NUL followed by " 3" the size is 3, so 2 bytes are ignored.
            const std::size_t after = n.text.empty() ? 0 : n.text.size() - 1;  // the text begins with the NUL
            return after == 1 ? t.nulEndsLineOne : formatText(format, after);
        }
    }
    return {};
}

}  // namespace tvx
