// The texts of one language; each console is handed its table by main.
#pragma once

namespace tvx {

struct Language {
    const char* program;      // the program's name in messages
    const char* prompt;       // asks for the next expression
    const char* pause;        // waits for Enter after a result
    const char* result;       // printf format of a result
    const char* lineTooLong;  // printf format; its argument is the longest line allowed
    const char* usage;        // --help
    // printf formats of the one line that a bad command line gets; their
    // arguments are the program, the argument, the program.
    const char* unknownOption;
    const char* ambiguousOption;
    const char* missingArgument;
    const char* unexpectedArgument;
};

extern const Language kEnglish;
extern const Language kPortuguese;

}  // namespace tvx
