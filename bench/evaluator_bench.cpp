// Evaluation time of typical lines, of every worst-case family at several
// lengths, and of the evaluator's parts on their own.
#include <benchmark/benchmark.h>
#include <tolvanex/tolvanex.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/pairs.h"
#include "evaluator/evaluator.h"
#include "evaluator/normarith.h"
#include "evaluator/reduceops.h"

#ifdef TVX_BENCH_MUPARSER
#include <muParser.h>
#endif

namespace {

using tvx::bench::nested;
using tvx::bench::repeated;

// The value alone, as the consoles and tolvanex-batch ask for it.
void evaluate(benchmark::State& state, const std::string& line) {
    // The 6.0 is the value that "res" takes in a line. DoNotOptimize makes the result count as
    // used, so the compiler can't drop the call.
    for (auto _ : state) benchmark::DoNotOptimize(tvx::evalLine(line, 6.0));
    // Set after the timed loop, so it costs the measurement nothing; it puts the line's length
    // beside its time.
    state.counters["chars"] = static_cast<double>(line.size());
}

// The typical lines, timed through evalLine (BM_Typical) and through the
// shared library's C interface (BM_Library).
const std::pair<const char*, const char*> kTypicalLines[] = {
    {"overview", "2(1+2)^2-res/4"},
    {"explicit", "2*(1+2)^2-6/4"},
    {"sum", "12.5+7*3-4/2"},
    {"brackets", "[3.5+2(4-1)]^2/{7-res}"},
    {"names", "sin(30)*2pi+rad(3)^_2"},
    {"forty", "((1.25E3-17)*3.5+[8/3]^2)/(2pi-e)+res*_4"},
};

// The value and the rewritten text that tolvanex-batch -t shows.
void BM_Rewritten(benchmark::State& state, const char* line) {
    std::string text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tvx::evalArith(line, 6.0, text));
    }
}
// These macros register during static initialization, before main runs, so no register function
// names them.
BENCHMARK_CAPTURE(BM_Rewritten, overview, "2(1+2)^2-res/4");
BENCHMARK_CAPTURE(BM_Rewritten, sum, "12.5+7*3-4/2");

// As a host calls the library.
void library(benchmark::State& state, const std::string& line) {
    for (auto _ : state) benchmark::DoNotOptimize(tvx_eval(line.data(), line.size(), 6.0));
}

void registerTypical() {
    for (const auto& [name, line] : kTypicalLines) {
        // The lambda owns a std::string made once here, so turning the table's literal into a
        // string stays out of the timed loop.
        benchmark::RegisterBenchmark((std::string("BM_Typical/") + name).c_str(),
                                     [line = std::string(line)](benchmark::State& state) { evaluate(state, line); });
    }
    // The same names and lines as above, so that BM_Library/x less BM_Typical/x shows what the C
    // interface adds.
    for (const auto& [name, line] : kTypicalLines) {
        benchmark::RegisterBenchmark((std::string("BM_Library/") + name).c_str(),
                                     [line = std::string(line)](benchmark::State& state) { library(state, line); });
    }
}

using Family = std::string (*)(std::size_t);

// Each maker gets the length wanted and comes close to it from below, as only whole units fit. For
// n = 250, "nesting" has a depth of (250 - 1) / 2 = 124 and so 249 characters, while
// "nesting_markers" has 249 / 3 = 83 and exactly 250.
const std::vector<std::pair<const char*, Family>> kFamilies = {
    {"growth_marker_groups", [](std::size_t n) { return repeated("_(", n - 1, "_"); }},
    {"growth_products", [](std::size_t n) { return repeated("2e", n); }},
    {"nesting", [](std::size_t n) { return nested("(", "7", n); }},
    {"nesting_markers", [](std::size_t n) { return nested("_(", "2", n); }},
    {"groups_side_by_side", [](std::size_t n) { return repeated("(1)", n); }},
    {"names", [](std::size_t n) { return repeated("sin(1)", n); }},
    {"flat_sum", [](std::size_t n) { return repeated("1+", n - 1, "1"); }},
    {"power_run", [](std::size_t n) { return repeated("1^", n - 1, "1"); }},
    {"unbalanced_closers", [](std::size_t n) { return repeated("()", n / 2) + repeated(")", n / 2); }},
    // A keyword and a name in the middle of deep nesting (found by fuzzing).
    {"res_inside_nesting",
     [](std::size_t n) {
         // The fixed pieces take 4 + 5 + 2 = 11 characters, and the two halves and their closers
         // share the rest. For n = 250 a half is 78 characters with 39 "(", so the line has 39 +
         // 39 + 2 = 80 round brackets, closed by 78 + 2 = 80; the "[" gets no closer of its own.
         // An n below 11 would wrap around, being unsigned.
         const std::string half = repeated("_(", (n - 11) / 3);
         return half + "[res" + half + "b(_(2" + std::string(half.size() + 2, ')');
     }},
};

void registerFamilies() {
    for (const auto& [name, make] : kFamilies) {
        // Each length is about twice the one before, so linear work about doubles from step to
        // step and quadratic work about quadruples.
        for (const std::size_t length : {250, 500, 1000, 1999}) {
            const std::string line = make(length);
            benchmark::RegisterBenchmark((std::string("BM_Family/") + name + "/" + std::to_string(length)).c_str(),
                                         [line](benchmark::State& state) { evaluate(state, line); });
        }
    }
}

void registerPairs() {
    for (const tvx::bench::PairLine& p : tvx::bench::pairLines()) {
        // The line is copied into the lambda because the vector from pairLines() is gone once this
        // loop ends, long before the benchmark runs.
        benchmark::RegisterBenchmark(("BM_Pair/" + p.name).c_str(),
                                     [line = p.line](benchmark::State& state) { evaluate(state, line); });
    }
}

// The same kind of lines in muparser's notation (explicit products, "_"
// as a minus), parsed and evaluated each time as a calculator does.
#ifdef TVX_BENCH_MUPARSER
void BM_MuParser(benchmark::State& state, const char* line) {
    mu::Parser parser;
    double res = 6.0;
    // The parser keeps the address of res, not its value, so res has to outlive every Eval.
    parser.DefineVar("res", &res);
    parser.DefineConst("pi", 3.141592653589793);
    for (auto _ : state) {
        // Setting the expression again discards the parsed form; without it, each Eval after the
        // first would reuse that form and skip the parsing.
        parser.SetExpr(line);
        benchmark::DoNotOptimize(parser.Eval());
    }
}
BENCHMARK_CAPTURE(BM_MuParser, overview, "2*(1+2)^2-res/4");
BENCHMARK_CAPTURE(BM_MuParser, sum, "12.5+7*3-4/2");
BENCHMARK_CAPTURE(BM_MuParser, brackets, "(3.5+2*(4-1))^2/(7-res)");
// Its counterpart in kTypicalLines calls rad(3) where this has a plain (3), so the two differ by a
// call as well as in notation.
BENCHMARK_CAPTURE(BM_MuParser, names, "sin(30)*2*pi+(3)^-2");
#endif

void BM_EvalFlat(benchmark::State& state) {
    std::string text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tvx::evalFlat("12.5+7*3-4/2^2", 6.0, text));
    }
}
BENCHMARK(BM_EvalFlat);

void BM_NormArith(benchmark::State& state) {
    std::string text;
    for (auto _ : state) {
        // normArith works on the string it is given, so each pass puts the input back first; the
        // time includes this assignment.
        text = "2(1+2)^2-res/4";
        tvx::normArith(&text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_NormArith);

void BM_ReduceOps(benchmark::State& state) {
    using enum tvx::SignOrigin;
    tvx::OpLists lists;
    // Room for more than the six entries used, reserved before timing so that refilling the lists
    // needn't grow them.
    lists.values.reserve(8);
    lists.ops.reserve(8);
    lists.signs.reserve(8);
    for (auto _ : state) {
        // The flat form of 2*3^2-6/4+0: six values, a sign origin for each, and five operators
        // between them. All three lists are refilled so that each call starts from the same state,
        // whatever the last one left.
        lists.values = {2, 3, 2, 6, 4, 0};
        lists.ops = {'*', '^', '-', '/', '+'};
        lists.signs = {unknown, whole, unknown, unknown, unknown, whole};
        benchmark::DoNotOptimize(tvx::reduceOps(lists));
    }
}
BENCHMARK(BM_ReduceOps);

}  // namespace

int main(int argc, char** argv) {
    // The three register calls must come before RunSpecifiedBenchmarks, which runs only what is
    // registered by then.
    registerTypical();
    registerFamilies();
    registerPairs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
