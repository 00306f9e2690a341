// The texts of one language; the consoles are handed their table by main.
#pragma once

namespace tvx {

struct Language {
    const char* prompt;       // asks for the next expression
    const char* pause;        // waits for Enter after a result
    const char* result;       // printf format of a result
    const char* lineTooLong;  // printf format; its argument is the longest line allowed
};

extern const Language kEnglish;
extern const Language kPortuguese;

}  // namespace tvx
