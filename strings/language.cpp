/*
 * Hands out the table of texts for a console and finds the words for a system error. Where output
 * is not UTF-8, the Portuguese table is copied once without accents, and the copy owns the strings
 * it points to. The arrays of member pointers drive that copy: a text left out of them would still
 * point at the accented original, so the size checks stop the build when the counts differ.
 */
#include "strings/language.h"

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {
namespace {

// Every text of a table, for the copy without accents. A text added to the
// structs is added here; the sizes below fail to match until it is.
constexpr const char* Language::*kLanguageTexts[] = {
    &Language::program,
    &Language::prompt,
    &Language::pause,
    &Language::result,
    &Language::lineTooLong,
    &Language::usage,
    &Language::unknownOption,
    &Language::ambiguousOption,
    &Language::missingArgument,
    &Language::unexpectedArgument,
    &Language::badDigits,
    &Language::noteLine,
    &Language::commandWords,
    &Language::commandNote,
    &Language::settingNotUnderstood,
    &Language::settingsNotRegular,
    &Language::writeError,
    &Language::outOfMemory,
    &Language::readError,
};
constexpr const char* NoteTexts::*kNoteTexts[] = {
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) &NoteTexts::kind,
    TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND
        & NoteTexts::nulEndsLineOne,
};
constexpr const char* HistoryTexts::*kHistoryTexts[] = {
    &HistoryTexts::failed,   &HistoryTexts::notExpressions, &HistoryTexts::tooLarge, &HistoryTexts::notRegular,
    &HistoryTexts::notYours, &HistoryTexts::othersMayWrite, &HistoryTexts::noHome,   &HistoryTexts::notAbsolute,
    &HistoryTexts::locked,   &HistoryTexts::leftAlone,
};
static_assert(sizeof(NoteTexts) == std::size(kNoteTexts) * sizeof(const char*), "a note text is missing above");
static_assert(sizeof(HistoryTexts) == std::size(kHistoryTexts) * sizeof(const char*),
              "a history text is missing above");
static_assert(sizeof(Language) == std::size(kLanguageTexts) * sizeof(const char*) + sizeof(NoteTexts) +
                                      sizeof(HistoryTexts) + sizeof(std::span<const ErrorWords>),
              "a text of the language is missing above");

// The letters of Portuguese with their accents, and the same without.
constexpr std::string_view kAccented[][2] = {
    {"á", "a"}, {"à", "a"}, {"â", "a"}, {"ã", "a"}, {"é", "e"}, {"ê", "e"}, {"í", "i"}, {"ó", "o"},
    {"ô", "o"}, {"õ", "o"}, {"ú", "u"}, {"ç", "c"}, {"Á", "A"}, {"À", "A"}, {"Â", "A"}, {"Ã", "A"},
    {"É", "E"}, {"Ê", "E"}, {"Í", "I"}, {"Ó", "O"}, {"Ô", "O"}, {"Õ", "O"}, {"Ú", "U"}, {"Ç", "C"},
};

// Works byte by byte and never lengthens the text, so one reserve is enough. ASCII passes through,
// which keeps the printf conversions intact.
std::string withoutAccents(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    while (!text.empty()) {
        bool replaced = false;
        for (const auto& [accented, bare] : kAccented) {
            if (text.starts_with(accented)) {
                plain += bare;
                text.remove_prefix(accented.size());
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        plain += static_cast<unsigned char>(text.front()) < 0x80 ? text.front() : '?';
        text.remove_prefix(1);
    }
    return plain;
}

// A table's copy without accents, with the storage of its texts.
struct PlainTable {
    Language language;
    // A deque, because emplace_back leaves earlier strings where they are; a growing vector would
    // move them, and the pointers that keep returned for short ones would dangle.
    std::deque<std::string> texts;
    std::vector<ErrorWords> errors;

    const char* keep(const char* text) { return texts.emplace_back(withoutAccents(text)).c_str(); }

    explicit PlainTable(const Language& from) : language(from) {
        for (const auto text : kLanguageTexts) language.*text = keep(from.*text);
        for (const auto text : kNoteTexts) language.notes.*text = keep(from.notes.*text);
        for (const auto text : kHistoryTexts) language.history.*text = keep(from.history.*text);
        for (const ErrorWords& e : from.errors) errors.push_back({e.error, keep(e.words)});
        // Set after the loop, since push_back may move the array that the span points to. A copied
        // PlainTable would still refer to the first one's vector.
        language.errors = errors;
    }
};

}  // namespace

const Language& forCharacterSet(const Language& language, bool utf8) {
    // Compared by address: a copy of kPortuguese would come back unchanged.
    if (utf8 || &language != &kPortuguese) return language;  // the other tables are ASCII
    // Built on the first call that needs it and kept until the program ends, so the returned
    // reference stays valid.
    static const PlainTable plain(kPortuguese);
    return plain.language;
}

const char* errorWords(int error, const Language& language) {
    for (const ErrorWords& e : language.errors) {
        if (e.error == error) return e.words;
    }
    // A later strerror call may overwrite this text, so use it before then.
    return std::strerror(error);
}

}  // namespace tvx
