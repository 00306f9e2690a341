// Evaluates one line N times inside measured(), for callgrind to count:
//   line_instructions value|text LINE N
// "value" asks for the value alone (evalLine), "text" for the rewritten text
// too (evalArith). bench/line_instructions.py runs it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "evaluator/evaluator.h"

extern "C" double measured(bool text, const char* line, int n);

extern "C" __attribute__((noinline)) double measured(bool text, const char* line, int n) {
    double sum = 0;
    std::string rewritten;
    for (int i = 0; i < n; ++i) {
        if (text) {
            rewritten = line;
            sum += tvx::evalArith(&rewritten, 6.0);
        } else {
            sum += tvx::evalLine(line, 6.0);
        }
    }
    return sum;
}

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "value") != 0 && std::strcmp(argv[1], "text") != 0)) {
        std::fputs("usage: line_instructions value|text LINE N\n", stderr);
        return 2;
    }
    std::printf("%g\n", measured(std::strcmp(argv[1], "text") == 0, argv[2], std::atoi(argv[3])));
    return 0;
}
