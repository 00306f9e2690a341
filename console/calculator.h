// The calculator's loop: prompt, read one expression, print its value, wait
// for Enter, clear the screen and ask again, until the input ends.
#pragma once

#include <cstdio>

#include "strings/language.h"
#include "strings/numbers.h"

namespace tvx {

// Runs the calculator on `in` and `out`, speaking `language`; the terminal is
// set up only when they are a terminal. Closes `out` at the end. A failed
// read or write is reported on standard error and ends the loop with status
// 1; the end of input ends it with 0, or 1 if a warning written to standard
// error was lost. With `warn`, each result is followed by the notes on how
// its line was read; `digits` are those of formatNumber.
int runCalculator(std::FILE* in, std::FILE* out, const Language& language, bool warn = false,
                  int digits = kConsoleDigits);

}  // namespace tvx
