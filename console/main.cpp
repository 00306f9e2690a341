// The calculator program; the build names the language it speaks.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "console/calculator.h"
#include "console/options.h"
#include "console/output.h"
#include "console/settings.h"
#include "console/terminal.h"
#include "strings/language.h"
#include "strings/numbers.h"

#ifndef TVX_LANGUAGE
#error "TVX_LANGUAGE names the program's text table, such as tvx::kEnglish"
#endif

namespace {

// Turns the command line into ConsoleOptions and runs the calculator with them. The exit status is
// 2 for a command line it cannot take, 1 when the text of --help or --version could not be written
// out, and otherwise what runCalculator returns.
int runProgram(int argc, char** argv, const tvx::Language& text) {
    enum { kHelp = 1, kVersion, kDigits, kNoWarn, kPlain, kNoPlain };
    // What the command line sets, over the settings file.
    std::optional<bool> warn, plain;
    // Empty means the option was not given, which a plain bool or int could not tell from false or
    // 0; so --no-warn can still override a settings file that says yes.
    std::optional<int> digits;
    const option longOptions[] = {{"warn", no_argument, nullptr, 'w'},
                                  {"no-warn", no_argument, nullptr, kNoWarn},
                                  {"digits", required_argument, nullptr, kDigits},
                                  {"plain", no_argument, nullptr, kPlain},
                                  {"no-plain", no_argument, nullptr, kNoPlain},
                                  {"help", no_argument, nullptr, kHelp},
                                  {"version", no_argument, nullptr, kVersion},
                                  {nullptr, 0, nullptr, 0}};
    // The colon that opens ":w" makes getopt_long return ':' for a missing argument instead of
    // '?', and nextOption relies on that to pick its message.
    for (int c; (c = tvx::nextOption(argc, argv, ":w", longOptions, text)) != -1;) {
        switch (c) {
            case 'w': warn = true; break;
            case kNoWarn: warn = false; break;
            case kPlain: plain = true; break;
            case kNoPlain: plain = false; break;
            case kDigits:
                // A repeated --digits replaces the earlier value, while a bad one ends the run at
                // once, its message already printed.
                if (int n = 0; tvx::readDigits(optarg, n, text)) digits = n;
                else return 2;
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
    tvx::Settings settings;
    tvx::ConsoleOptions options;
    // Read only after the whole command line has been accepted, so --help, --version and usage
    // errors never depend on the settings file.
    options.notice = tvx::readSettings(tvx::settingsPath(), settings, text);
    options.warn = warn.value_or(settings.warn);
    options.digits = digits.value_or(settings.digits);
    options.look.plain = plain.value_or(settings.plain);
    const char* noColour = std::getenv("NO_COLOR");
    options.look.colours = noColour == nullptr || *noColour == '\0';
    return tvx::runCalculator(stdin, stdout, text, options);
}

}  // namespace

int main(int argc, char** argv) {
    // Chosen outside the try block because the handler below needs it for its message.
    const tvx::Language& text = tvx::forCharacterSet(TVX_LANGUAGE, tvx::localeIsUtf8());
    try {
        return runProgram(argc, argv, text);
    } catch (const std::bad_alloc&) {  // before the loop, which tells its own
        tvx::reportOutOfMemory(text);
        return 1;
    }
}
