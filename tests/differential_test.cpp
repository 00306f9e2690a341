// The evaluator against the plain reference: the same result bits and the same
// rewritten text for every line of the fuzz corpus and for many random lines.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "evaluator.h"
#include "reference/reference.h"

namespace {

// Bit for bit, except that any two not-a-numbers agree: the sign of a NaN that
// arithmetic makes depends on the order in which the compiler takes operands.
::testing::AssertionResult sameResult(double a, double b) {
    if (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " != " << b;
}

void expectSame(const std::string& line, double prev) {
    std::string fast = line, slow = line;
    const double a = tvx::evalArith(fast, prev);
    const double b = ref::evalArith(slow, prev);
    EXPECT_TRUE(sameResult(a, b)) << '"' << line << '"';
    EXPECT_EQ(fast, slow) << '"' << line << '"';
    std::string flatFast = line, flatSlow = line;
    const double c = tvx::evalFlat(flatFast, prev);
    const double d = ref::evalFlat(flatSlow, prev);
    EXPECT_TRUE(sameResult(c, d)) << "flat \"" << line << '"';
    EXPECT_EQ(flatFast, flatSlow) << "flat \"" << line << '"';
}

TEST(Differential, CorpusAndFindings) {
    for (const char* folder : {TVX_FUZZ_DIR "/corpus", TVX_FUZZ_DIR "/findings"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            expectSame(bytes.substr(0, 400), 1.5);  // whole, as the differential fuzzer saw it
            std::istringstream lines(bytes);
            for (std::string line; std::getline(lines, line);) expectSame(line.substr(0, tvx::kMaxLine), -3);
        }
    }
}

// Random lines over the characters that the rules name, with a few others.
// Found by fuzzing: two power chains in one product run, with NaN operands.
TEST(Differential, FoundByFuzzing) { expectSame("_*_^_1*(0*s^_6)^1*()", 1.5); }

TEST(Differential, RandomLines) {
    const std::string alphabet = "0123456789.+-*/^^()()[]{}__xEBOHeeppiisrrctadlgqb =X,";
    std::mt19937 rng(20261220);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int n = 0; n < 30000; ++n) {
        std::string line;
        for (int k = length(rng); k > 0; --k) line += alphabet[pick(rng)];
        expectSame(line, n % 3 == 0 ? -2.5 : 7);
        if (HasFailure()) return;
    }
}

}  // namespace
