// Command lines parsed as every GNU tool parses them (getopt_long: bundled
// short options, --opt=value, --, abbreviations), with one line of message
// naming --help for anything it cannot take.
#pragma once

#include <getopt.h>

#include "strings/language.h"

namespace tvx {

// The next option as getopt_long returns it, or -1 after the last. A bad
// option gives '?' once its message is on standard error.
int nextOption(int argc, char** argv, const char* shortOptions, const option* longOptions, const Language& text);

// The message for an argument that is no option where none is expected.
void reportUnexpectedArgument(const char* argument, const Language& text);

// `argument` as a whole number from `low` to `high`, into `value`; false,
// with no message, for anything else.
bool readWholeNumber(const char* argument, int low, int high, int& value);

// The value of --digits, a whole number from 1 to kMaxDigits, into `digits`;
// false, after its one line of message, for anything else.
bool readDigits(const char* argument, int& digits, const Language& text);

// Standard output closed with every write checked; false (after the message)
// when something written there was lost.
bool closeStandardOutput(const Language& text);

}  // namespace tvx
