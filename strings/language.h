// The texts of one language; each console is handed its table by main.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "evaluator/notekinds.h"

namespace tvx {

// A language's words for one of the system's error numbers (errno).
struct ErrorWords {
    int error;
    const char* words;
};

// printf formats of the notes that --warn adds, one for each kind of
// evaluator/notekinds.h and named as it is; what each is filled in with
// (texts, a value as the consoles print it) is the list's last column.
struct NoteTexts {
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) const char* kind;
    TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND
    const char* nulEndsLineOne;  // nulEndsLine's where one byte is ignored: none
};

// printf formats of the lines that say why history is not kept in its file
// (it stays in memory); each takes the program's name, then what the comment
// names.
struct HistoryTexts {
    const char* failed;          // the system's words for the error
    const char* notExpressions;  // none
    const char* tooLarge;        // none
    const char* notRegular;      // the path
    const char* notYours;        // the path of a file, link or folder of another user
    const char* othersMayWrite;  // the folder
    const char* noHome;          // none
    const char* notAbsolute;     // the setting, as NAME=value
    const char* locked;          // none: one entry left out while another session held the file
    // Not about saving: a file beside the history with the name of a new file
    // of ours, which the program cannot tell it made, so it is kept; the path.
    const char* leftAlone;
};

struct Language {
    const char* program;      // the program's name in messages
    const char* prompt;       // asks for the next expression
    const char* pause;        // waits for Enter after a result
    const char* result;       // printf format of a result, its argument the number's text
    const char* lineTooLong;  // printf format; its argument is the longest line allowed
    const char* usage;        // --help
    // printf formats of the one line that a bad command line gets; their
    // arguments are the program, the argument, the program.
    const char* unknownOption;
    const char* ambiguousOption;
    const char* missingArgument;
    const char* unexpectedArgument;
    const char* badDigits;  // the argument is the value given to --digits
    NoteTexts notes;
    const char* noteLine;  // a note in the console, without a newline: its column, its text
    // The words typed to leave or to ask for help, lower-case, one space
    // between them, and the note a line of one of them gets (its arguments
    // the program, the program): the calculator has no commands.
    const char* commandWords;
    const char* commandNote;
    // printf formats of the lines that say what of the settings file is not
    // used: the program, the file, then the line's number (a size_t); the
    // program, the file.
    const char* settingNotUnderstood;
    const char* settingsNotRegular;
    // What failed, between the program and the reason: "program: write error: reason".
    const char* writeError;
    const char* readError;
    // The memory ran out: "program: out of memory", after what was done.
    const char* outOfMemory;
    // The common errors in this language; empty: the C library's words.
    std::span<const ErrorWords> errors;
    HistoryTexts history;
};

// One of the tables' printf formats, filled in.
template <typename... Args>
std::string formatText(const char* format, Args... args) {
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.pop_back();
    return text;
}

extern const Language kEnglish;
extern const Language kPortuguese;

// `language` for a terminal or file whose character set is `utf8` or not:
// where it is not, the same texts with their letters stripped of accents
// ("é" as "e", "ç" as "c"), so that nothing turns into stray symbols.
const Language& forCharacterSet(const Language& language, bool utf8);

// The words for the system's error number `error`: the language's own where
// it has them, strerror's otherwise.
const char* errorWords(int error, const Language& language);

}  // namespace tvx
