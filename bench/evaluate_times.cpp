// Evaluates one line of bench/pairs.h a given number of times, for counting
// instructions under callgrind (bench/instructions.py):
//
//     evaluate_times NAME TIMES
//     evaluate_times --list
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/pairs.h"
#include "evaluator/evaluator.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const tvx::bench::PairLine& p : tvx::bench::pairLines()) std::printf("%s\n", p.name.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: evaluate_times NAME TIMES\n");
        return 2;
    }
    for (const tvx::bench::PairLine& p : tvx::bench::pairLines()) {
        if (p.name != argv[1]) continue;
        volatile double sink = 0;
        for (long i = std::atol(argv[2]); i > 0; --i) sink = tvx::evalLine(p.line, 6.0);
        (void)sink;
        return 0;
    }
    std::fprintf(stderr, "evaluate_times: no line named %s\n", argv[1]);
    return 2;
}
