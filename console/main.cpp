// The calculator program; the build names the language it speaks.
#include <cstdio>
#include <new>

#include "console/calculator.h"
#include "console/options.h"
#include "console/output.h"
#include "strings/language.h"
#include "strings/numbers.h"

#ifndef TVX_LANGUAGE
#error "TVX_LANGUAGE names the program's text table, such as tvx::kEnglish"
#endif

namespace {

int runProgram(int argc, char** argv, const tvx::Language& text) {
    enum { kHelp = 1, kVersion, kDigits };
    bool warn = false;
    int digits = tvx::kConsoleDigits;
    const option longOptions[] = {{"warn", no_argument, nullptr, 'w'},
                                  {"digits", required_argument, nullptr, kDigits},
                                  {"help", no_argument, nullptr, kHelp},
                                  {"version", no_argument, nullptr, kVersion},
                                  {nullptr, 0, nullptr, 0}};
    for (int c; (c = tvx::nextOption(argc, argv, ":w", longOptions, text)) != -1;) {
        switch (c) {
            case 'w': warn = true; break;
            case kDigits:
                if (!tvx::readDigits(optarg, digits, text)) return 2;
                break;
            case kHelp: std::fputs(text.usage, stdout); return tvx::closeStandardOutput(text) ? 0 : 1;
            case kVersion:
                std::printf("%s (Tolvanex) %s\n", text.program, TVX_VERSION);
                return tvx::closeStandardOutput(text) ? 0 : 1;
            default: return 2;
        }
    }
    if (optind < argc) {
        tvx::reportUnexpectedArgument(argv[optind], text);
        return 2;
    }
    return tvx::runCalculator(stdin, stdout, text, warn, digits);
}

}  // namespace

int main(int argc, char** argv) {
    const tvx::Language& text = TVX_LANGUAGE;
    try {
        return runProgram(argc, argv, text);
    } catch (const std::bad_alloc&) {  // before the loop, which tells its own
        tvx::reportOutOfMemory(text);
        return 1;
    }
}
