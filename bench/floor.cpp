// The floor for scripted use: the least a program can do for the plain
// corpus of compare.py (numbers, + - * /, round brackets): read a line with
// getline, parse it in one pass, print the double with to_chars. No language
// quirks, no checks; tolvanex-batch is timed against it.
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace {

struct Parser {
    const char* at;

    double number() {
        double value = 0;
        at = std::from_chars(at, at + 64, value).ptr;
        return value;
    }
    double operand() {
        if (*at != '(') return number();
        ++at;
        const double value = sum();
        ++at;  // ")"
        return value;
    }
    double product() {
        double value = operand();
        while (*at == '*' || *at == '/') value = *at++ == '*' ? value * operand() : value / operand();
        return value;
    }
    double sum() {
        double value = product();
        while (*at == '+' || *at == '-') value = *at++ == '+' ? value + product() : value - product();
        return value;
    }
};

}  // namespace

int main() {
    char* line = nullptr;
    std::size_t capacity = 0;
    while (::getline(&line, &capacity, stdin) > 0) {
        char out[64];
        const double value = Parser{line}.sum();
        char* end = std::to_chars(out, out + sizeof out, value, std::chars_format::general, 17).ptr;
        *end++ = '\n';
        std::fwrite(out, 1, static_cast<std::size_t>(end - out), stdout);
    }
    std::free(line);
    return 0;
}
