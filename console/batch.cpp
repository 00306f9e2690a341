// tolvanex-batch: the calculator's evaluator for scripts. One expression per
// line on standard input, one result per line on standard output.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "console/linereader.h"
#include "evaluator/evaluator.h"

namespace {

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
    "error; the exit status is then 1.\n";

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

// Parses the arguments; returns an exit status when the program is to stop.
int parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-t") == 0) {
            options.showText = true;
        } else if (std::strcmp(arg, "--flat") == 0) {
            options.flat = true;
        } else if (std::strcmp(arg, "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::puts("tolvanex-batch (Tolvanex) " TVX_VERSION);
            return 0;
        } else {
            std::fprintf(stderr,
                         "tolvanex-batch: unrecognized option '%s'\n"
                         "Try 'tolvanex-batch --help' for more information.\n",
                         arg);
            return 2;
        }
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
    std::ios::sync_with_stdio(false);  // std::cin then reads a buffer at a time
    std::string line;
    double prev = 0.0;
    bool refused = false;
    for (unsigned long number = 1;; ++number) {
        const tvx::ReadStatus status = tvx::readLine(std::cin, line, tvx::kMaxLine);
        if (status == tvx::ReadStatus::end) break;
        if (status == tvx::ReadStatus::tooLong) {
            std::fprintf(stderr, "tolvanex-batch: line %lu: line too long (at most %zu characters)\n",
                         number, tvx::kMaxLine);
            refused = true;
            continue;
        }
        prev = options.flat ? tvx::evalFlat(&line, prev) : tvx::evalArith(&line, prev);
        char buffer[64];
        const std::string_view result = roundTrip(prev, buffer);
        std::fwrite(result.data(), 1, result.size(), stdout);
        if (options.showText) {
            std::putchar('\t');
            std::fputs(line.c_str(), stdout);
        }
        std::putchar('\n');
    }
    return refused ? 1 : 0;
}
