// The calculator's loop: prompt, read one expression, print its value, wait
// for Enter, clear the screen and ask again, until the input ends.
#pragma once

#include <cstdio>
#include <string>

#include "console/terminal.h"
#include "strings/language.h"
#include "strings/numbers.h"

namespace tvx {

struct ConsoleOptions {
    bool warn = false;            // each result followed by the notes on how its line was read
    int digits = kConsoleDigits;  // those of formatNumber
    Look look;
    // Said on standard error once the screen is set up (what a settings file
    // could not give); the exit status is then 1.
    std::string notice;
};

// Runs the calculator on `in` and `out`, speaking `language`; the terminal is
// set up only when they are a terminal. Closes `out` at the end. A failed
// read or write is reported on standard error and ends the loop with status
// 1; the end of input ends it with 0, or 1 if a warning written to standard
// error was lost or a notice was given.
int runCalculator(std::FILE* in, std::FILE* out, const Language& language, const ConsoleOptions& options = {});

}  // namespace tvx
