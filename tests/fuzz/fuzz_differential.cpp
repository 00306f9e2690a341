// Differential fuzz entry: the evaluator and the plain reference must give the
// same result bits and the same rewritten text for every line.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "evaluator/evalarith.h"
#include "evaluator/evaluator.h"
#include "evaluator/onepass.h"
#include "tests/reference/reference.h"

namespace {

// The reference is quadratic and worse; longer lines are left to fuzz_lines.
constexpr std::size_t kLongestCompared = 400;

// Bit for bit, except that any two not-a-numbers agree: the sign of a NaN that
// arithmetic makes depends on the order in which the compiler takes operands.
bool sameResult(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

void requireSame(double a, double b, const std::string& x, const std::string& y) {
    if (!sameResult(a, b) || x != y) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLongestCompared) return 0;
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::string fast = line, slow = line;
    const double value = tvx::evalArith(std::string(fast), 1.5, fast);
    requireSame(value, ref::evalArith(slow, 1.5), fast, slow);
    requireSame(tvx::evalLine(line, 1.5), value, fast, fast);
    std::string flatFast = line, flatSlow = line;
    requireSame(tvx::evalFlat(std::string(flatFast), -4, flatFast), ref::evalFlat(flatSlow, -4), flatFast, flatSlow);
    // The one pass against the general way directly, so that a rule that
    // changes in one of them alone is found by name.
    if (const std::optional<double> onePass = tvx::evalOnePass(line, 1.5)) {
        std::string general = line;
        if (!sameResult(*onePass, tvx::evalGeneral(&general, 1.5, nullptr, nullptr).value_or(std::nan("")))) {
            std::fputs("one pass disagrees with the general way\n", stderr);
            std::abort();
        }
    }
    return 0;
}
