// Fuzz entry: arbitrary bytes as lines for the evaluator's functions, and as
// the whole input of the calculator's loop. A broken invariant aborts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../../console/calculator.h"
#include "evaluator.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

void evaluateLine(std::string_view line, double& prev) {
    std::string arith(line);
    const double result = tvx::evalArith(arith, prev);
    std::string normalised(line);
    tvx::normArith(normalised);
    require(arith == normalised);  // the walk never changes the normalised text
    require(normalised.size() >= 4 && normalised.ends_with("+(0)"));
    std::string flat(line);
    tvx::evalFlat(flat, prev);
    require(!flat.empty() && flat.back() == '=');
    prev = result;
}

void runCalculatorOn(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    std::FILE* out = std::fopen("/dev/null", "w");
    if (in != nullptr && out != nullptr) require(tvx::runCalculator(in, out) == 0);
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    double prev = 0.0;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        evaluateLine(input.substr(start, std::min(end - start, tvx::kMaxLine)), prev);
        start = end + 1;
    }
    runCalculatorOn(data, size);
    return 0;
}
