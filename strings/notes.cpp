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

namespace {

template <typename... Args>
std::string format(const char* fmt, Args... args) {
    const int length = std::snprintf(nullptr, 0, fmt, args...);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), fmt, args...);
    text.pop_back();
    return text;
}

}  // namespace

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
            return format(t.partlyRead, text, value, ignored.c_str());
        }
        case NoteKind::notANumber: return format(t.notANumber, text);
        case NoteKind::constantE: return t.constantE;
        case NoteKind::namePassedOver: return format(t.namePassedOver, text, value);
        case NoteKind::noPartner: return t.noPartner;
        case NoteKind::neverResolved: return t.neverResolved;
        case NoteKind::nameNeverEnds: return format(t.nameNeverEnds, text);
        case NoteKind::tooLarge: return format(t.tooLarge, text, value);
        case NoteKind::tooSmall: return format(t.tooSmall, text);
        case NoteKind::nameWithoutBracket: return format(t.nameWithoutBracket, text);
        case NoteKind::emptyOperand: return format(t.emptyOperand, text);
        case NoteKind::noLastOperand: return format(t.noLastOperand, text);
        case NoteKind::ignoredAfterEquals: return format(t.ignoredAfterEquals, text);
        case NoteKind::nulEndsLine: {
            const std::size_t after = n.text.empty() ? 0 : n.text.size() - 1;  // the text begins with the NUL
            return after == 1 ? t.nulEndsLineOne : format(t.nulEndsLine, after);
        }
        case NoteKind::powerTooLarge: return format(t.powerTooLarge, text, value);
        case NoteKind::powerTooSmall: return format(t.powerTooSmall, text, value);
    }
    return {};
}

}  // namespace tvx
