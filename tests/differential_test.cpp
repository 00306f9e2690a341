// The evaluator against the plain reference: the same result bits and the same
// rewritten text for every line of the fuzz corpus and for many random lines.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "evaluator.h"
#include "reference/reference.h"

namespace {

void expectSame(const std::string& line, double prev) {
    std::string fast = line, slow = line;
    const double a = tvx::evalArith(fast, prev);
    const double b = ref::evalArith(slow, prev);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << '"' << line << '"';
    EXPECT_EQ(fast, slow) << '"' << line << '"';
    std::string flatFast = line, flatSlow = line;
    const double c = tvx::evalFlat(flatFast, prev);
    const double d = ref::evalFlat(flatSlow, prev);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(c), std::bit_cast<std::uint64_t>(d)) << "flat \"" << line << '"';
    EXPECT_EQ(flatFast, flatSlow) << "flat \"" << line << '"';
}

TEST(Differential, CorpusLines) {
    for (const auto& entry : std::filesystem::directory_iterator(TVX_FUZZ_DIR "/corpus")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) expectSame(line.substr(0, tvx::kMaxLine), -3);
    }
}

// Random lines over the characters that the rules name, with a few others.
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
