// tolvanex-batch: the calculator's evaluator for scripts. One expression per
// line on standard input, one result per line on standard output.
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "console/linereader.h"
#include "console/options.h"
#include "console/output.h"
#include "evaluator/evaluator.h"
#include "strings/language.h"

namespace {

constexpr const char* kProgram = "tolvanex-batch";

constexpr const char* kUsage =
    "Usage: tolvanex-batch [OPTION]...\n"
    "Evaluate one Tolvanex expression per line of standard input and print each\n"
    "result with 17 significant digits. \"res\" is the previous line's result.\n"
    "\n"
    "  -t             after each result, a TAB and the rewritten expression\n"
    "      --flat     evaluate each line as a bracket-free expression\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "A line longer than 1999 characters is refused with a message on standard\n"
    "error; the exit status is then 1. So is a failed read or write.\n";

// The result as printf's "%.17G" writes it: std::to_chars with the same
// precision gives the same digits, in lower case, without printf's cost.
std::string_view roundTrip(double value, char (&buffer)[64]) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17).ptr;
    for (char* c = buffer; c != end; ++c) {
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    }
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

struct Options {
    bool showText = false;
    bool flat = false;
};

// The messages about the command line, in English.
tvx::Language batchTexts() {
    tvx::Language text = tvx::kEnglish;
    text.program = kProgram;
    return text;
}

// Parses the arguments; returns an exit status when the program is to stop.
int parseOptions(int argc, char** argv, Options& options) {
    enum { kFlat = 1, kHelp, kVersion };
    const option longOptions[] = {{"flat", no_argument, nullptr, kFlat},
                                  {"help", no_argument, nullptr, kHelp},
                                  {"version", no_argument, nullptr, kVersion},
                                  {nullptr, 0, nullptr, 0}};
    const tvx::Language text = batchTexts();
    for (int c; (c = tvx::nextOption(argc, argv, ":t", longOptions, text)) != -1;) {
        switch (c) {
            case 't': options.showText = true; break;
            case kFlat: options.flat = true; break;
            case kHelp: std::fputs(kUsage, stdout); return tvx::closeStandardOutput(kProgram) ? 0 : 1;
            case kVersion:
                std::puts("tolvanex-batch (Tolvanex) " TVX_VERSION);
                return tvx::closeStandardOutput(kProgram) ? 0 : 1;
            default: return 2;
        }
    }
    if (optind < argc) {
        tvx::reportUnexpectedArgument(argv[optind], text);
        return 2;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = parseOptions(argc, argv, options); status >= 0) return status;

#ifdef _WIN32
    // Lines are split here, CR LF included; a Ctrl-Z in the input is no end of it.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    tvx::Output out(stdout);
    std::string line;
    double prev = 0.0;
    bool refused = false;
    int readError = 0;
    for (unsigned long number = 1; !out.failed(); ++number) {
        const tvx::ReadStatus status = tvx::readLine(stdin, line, tvx::kMaxLine);
        if (status == tvx::ReadStatus::end) break;
        if (status == tvx::ReadStatus::error) {
            readError = errno != 0 ? errno : EIO;
            break;
        }
        if (status == tvx::ReadStatus::tooLong) {
            std::fprintf(stderr, "tolvanex-batch: line %lu: line too long (at most %zu characters)\n", number,
                         tvx::kMaxLine);
            refused = true;
            continue;
        }
        prev = options.flat ? tvx::evalFlat(&line, prev) : tvx::evalArith(&line, prev);
        char buffer[64];
        out.write(roundTrip(prev, buffer));
        if (options.showText) {
            out.write("\t");
            out.write(line);
        }
        out.write("\n");
    }
    out.close();
    if (out.failed()) tvx::reportError(kProgram, "write error", out.error());
    if (readError != 0) tvx::reportError(kProgram, "read error", readError);
    return out.failed() || readError != 0 || refused ? 1 : 0;
}
