/*
 * Wraps getopt_long so that each bad option gives one message in the program's language, and
 * checks option values and the closing of standard output. Messages about arguments go through
 * report, which passes the argument through printable first. Parsing state lives in getopt's own
 * globals, so nextOption is to be called repeatedly with the same arguments until it returns -1.
 */
#include "console/options.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "console/output.h"
#include "strings/numbers.h"
#include "strings/printable.h"

namespace tvx {
namespace {

// How many long options begin with the name in `argument` ("--na" or "--na=x").
int longOptionsMatching(const char* argument, const option* longOptions) {
    // Skips the "--", which the argument must have. With --no-warn and --no-plain in the table,
    // "--no=x" compares two characters and gives 2, hence an ambiguous option.
    const char* name = argument + 2;
    const std::size_t length = std::strcspn(name, "=");
    int matches = 0;
    for (const option* o = longOptions; o->name != nullptr; ++o) {
        if (std::strncmp(o->name, name, length) == 0) ++matches;
    }
    return matches;
}

void report(const char* format, const char* argument, const Language& text) {
    std::fprintf(stderr, format, text.program, printable(argument).c_str(), text.program);
}

}  // namespace

int nextOption(int argc, char** argv, const char* shortOptions, const option* longOptions, const Language& text) {
    opterr = 0;  // the messages are this program's own, one line each
    const int previous = optind;
    const int c = getopt_long(argc, argv, shortOptions, longOptions, nullptr);
    if (c != '?' && c != ':') return c;
    // getopt moves optind past an argument once it is used up, but leaves it in place while a
    // bundle such as -xw has letters left.
    const char* argument = argv[optind > previous ? optind - 1 : previous];
    char shortName[] = {'-', static_cast<char>(optopt), '\0'};
    const bool isLong = std::strncmp(argument, "--", 2) == 0;
    if (!isLong) argument = shortName;
    if (c == ':') report(text.missingArgument, argument, text);
    else if (isLong && longOptionsMatching(argument, longOptions) > 1) report(text.ambiguousOption, argument, text);
    else report(text.unknownOption, argument, text);
    return '?';
}

void reportUnexpectedArgument(const char* argument, const Language& text) {
    report(text.unexpectedArgument, argument, text);
}

bool readWholeNumber(const char* argument, int low, int high, int& value) {
    const char* const end = argument + std::strlen(argument);
    int read = 0;
    const auto [stop, error] = std::from_chars(argument, end, read);
    // Requiring stop == end refuses "12x", and `value` is left untouched on every failure.
    if (error != std::errc() || stop != end || read < low || read > high) return false;
    value = read;
    return true;
}

bool readDigits(const char* argument, int& digits, const Language& text) {
    if (readWholeNumber(argument, 1, kMaxDigits, digits)) return true;
    report(text.badDigits, argument, text);
    return false;
}

bool closeStandardOutput(const Language& text) {
    Output out(stdout);
    if (out.close()) return true;
    reportError(text, text.writeError, out.error());
    return false;
}

}  // namespace tvx
