// Evaluates one line N times inside measured(), for callgrind to count:
//   line_instructions value|text LINE N
//   line_instructions pair NAME N      a line of bench/pairs.h, by name
//   line_instructions --pairs          their names
// "value" (and "pair") ask for the value alone (evalLine), "text" for the
// rewritten text too (evalArith). bench/line_instructions.py and
// bench/instructions.py run it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/pairs.h"
#include "evaluator/evaluator.h"

extern "C" double measured(bool text, const char* line, int n);

extern "C" __attribute__((noinline)) double measured(bool text, const char* line, int n) {
    double sum = 0;
    std::string rewritten;
    for (int i = 0; i < n; ++i) {
        if (text) {
            sum += tvx::evalArith(line, 6.0, rewritten);
        } else {
            sum += tvx::evalLine(line, 6.0);
        }
    }
    return sum;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--pairs") == 0) {
        for (const tvx::bench::PairLine& p : tvx::bench::pairLines()) std::printf("%s\n", p.name.c_str());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "pair") == 0) {
        for (const tvx::bench::PairLine& p : tvx::bench::pairLines()) {
            if (p.name != argv[2]) continue;
            std::printf("%g\n", measured(false, p.line.c_str(), std::atoi(argv[3])));
            return 0;
        }
        std::fprintf(stderr, "line_instructions: no pair line named %s\n", argv[2]);
        return 2;
    }
    if (argc != 4 || (std::strcmp(argv[1], "value") != 0 && std::strcmp(argv[1], "text") != 0)) {
        std::fputs("usage: line_instructions value|text LINE N | pair NAME N | --pairs\n", stderr);
        return 2;
    }
    std::printf("%g\n", measured(std::strcmp(argv[1], "text") == 0, argv[2], std::atoi(argv[3])));
    return 0;
}
