#include "strings/notes.h"

#include "strings/numbers.h"
#include "strings/printable.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace tvx {

std::vector<Note> NoteCollector::take() {
    std::vector<Note> notes = std::exchange(notes_, {});
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.column < b.column; });
    const auto same = [](const Note& a, const Note& b) {
        return a.kind == b.kind && a.column == b.column && a.text == b.text;
    };
    notes.erase(std::unique(notes.begin(), notes.end(), same), notes.end());
    return notes;
}

std::string describe(const Note& n, const NoteTexts& t) {
    // What the line holds is quoted escaped: it reaches a terminal.
    const std::string quoted = printable(n.text);
    const char* text = quoted.c_str();
    char number[kNumberRoom];
    const char* value = formatNumber(n.value, kConsoleDigits, number).data();
    switch (n.kind) {
        case NoteKind::partlyRead: {
            const std::string ignored =
                printable(std::string_view(n.text).substr(std::min(n.readLength, n.text.size())));
            return formatText(t.partlyRead, text, value, ignored.c_str());
        }
        case NoteKind::notANumber: return formatText(t.notANumber, text);
        case NoteKind::constantE: return t.constantE;
        case NoteKind::namePassedOver: return formatText(t.namePassedOver, text, value);
        case NoteKind::noPartner: return t.noPartner;
        case NoteKind::neverResolved: return t.neverResolved;
        case NoteKind::nameNeverEnds: return formatText(t.nameNeverEnds, text);
        case NoteKind::tooLarge: return formatText(t.tooLarge, text, value);
        case NoteKind::tooSmall: return formatText(t.tooSmall, text);
        case NoteKind::nameWithoutBracket: return formatText(t.nameWithoutBracket, text);
        case NoteKind::emptyOperand: return formatText(t.emptyOperand, text);
        case NoteKind::noLastOperand: return formatText(t.noLastOperand, text);
        case NoteKind::ignoredAfterEquals: return formatText(t.ignoredAfterEquals, text);
        case NoteKind::nulEndsLine: {
            const std::size_t after = n.text.empty() ? 0 : n.text.size() - 1;  // the text begins with the NUL
            return after == 1 ? t.nulEndsLineOne : formatText(t.nulEndsLine, after);
        }
        case NoteKind::powerTooLarge: return formatText(t.powerTooLarge, text, value);
        case NoteKind::powerTooSmall: return formatText(t.powerTooSmall, text, value);
    }
    return {};
}

}  // namespace tvx
