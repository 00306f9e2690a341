// Input normalisation: the exact text that the group walk receives.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "evaluator/normarith.h"
#include "evaluator/passes.h"
#include "tests/random_lines.h"

namespace {

std::string normalised(std::string text) {
    tvx::normArith(&text);
    return text;
}

struct NormCase {
    const char* input;
    const char* output;
};

TEST(NormArith, RewritesIntoOneNotation) {
    const NormCase cases[] = {
        {"", "+(0)"},
        {"2(3)", "2*(3)+(0)"},
        {"2x3", "2*3+(0)"},
        {"[1+2]{3}", "(1+2)*(3)+(0)"},
        {"2(3)(4)", "2*(3)*(4)+(0)"},
        // The minus after "^" becomes the negative marker, only directly after it.
        {"-2^-3", "-2^_3+(0)"},
        {"2^--3", "2^_-3+(0)"},
        {"2^ -3", "2^ -3+(0)"},
        {"2^-(1)", "2^_1*(1)+(0)"},
        {"2^-res", "2^_1*res+(0)"},
        // Letter-minus pairs keep their minus.
        {"1E_5", "1E-5+(0)"},
        {"5B_2", "5B-2+(0)"},
        {"7O_1H_2", "7O-1H-2+(0)"},
        {"1E-5", "1E-5+(0)"},
        {"1e-5", "1*e-5+(0)"},
        {"exp", "e*p+(0)"},
        {"2X3", "2X3+(0)"},
        // Constants and res side by side.
        {"2pi", "2*pi+(0)"},
        {"pi2", "pi*2+(0)"},
        {"2e", "2*e+(0)"},
        {"pie", "pi*e+(0)"},
        {"ee", "e*e+(0)"},
        {"e2e", "e*2*e+(0)"},
        {"(2)e", "(2)*e+(0)"},
        {"(2)3", "(2)*3+(0)"},
        {"(1)(2)", "(1)*(2)+(0)"},
        {"res(2)", "res*(2)+(0)"},
        {"res((2))", "res((2))+(0)"},
        {"res2", "res*2+(0)"},
        {"respi", "res*pi+(0)"},
        {"2res", "2*res+(0)"},
        {"(2)res", "(2)*res+(0)"},
        {"res+2", "res+2+(0)"},
        {"reseres", "res*eres+(0)"},
        // A space is an ordinary character.
        {"res 2", "res* 2+(0)"},
        {"2 (3)", "2 (3)+(0)"},
        {"2 3", "2 3+(0)"},
        // The negative marker.
        {"_(2)", "_1*(2)+(0)"},
        {"_res", "_1*res+(0)"},
        {"3_2", "3*_2+(0)"},
        {"(1)_2", "(1)*_2+(0)"},
        {"__", "_*_+(0)"},
        // Letter runs stay whole.
        {"deg", "deg+(0)"},
        {"sec", "sec+(0)"},
        {"ad(5)", "ad(5)+(0)"},
        {"2ad(5)", "2*ad(5)+(0)"},
        {"2deg", "2*deg+(0)"},
        {"e(2)", "e*(2)+(0)"},
        {"e(t)", "e(t)+(0)"},
        // Pass order: pie is split only after the implicit products are done.
        {"pie(2)", "pi*e(2)+(0)"},
        {"pi*e(2)", "pi*e*(2)+(0)"},
        // Characters that no rule names pass through; the text ends at a NUL.
        {"a=b.c", "a=b.c+(0)"},
        {"\x80\xff", "\x80\xff+(0)"},
    };
    for (const NormCase& c : cases) EXPECT_EQ(normalised(c.input), c.output) << '"' << c.input << '"';
}

TEST(NormArith, TextEndsAtItsFirstNul) {
    EXPECT_EQ(normalised(std::string("2x\0"
                                     "3",
                                     4)),
              "2*+(0)");
}

// Every insertion lengthens the text; none may be dropped, however long the line.
TEST(NormArith, LongestLineWithMostGrowthIsNormalisedWhole) {
    std::string line;
    while (line.size() + 2 <= tvxtest::kLongestLine) line += "_(";
    line += "_";
    ASSERT_EQ(line.size(), tvxtest::kLongestLine);
    std::string expected;
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) expected += "_1*(";
    expected += "_+(0)";
    EXPECT_EQ(normalised(line), expected);

    std::string products;  // a product after every character
    while (products.size() + 2 <= tvxtest::kLongestLine) products += "2e";
    std::string text = normalised(products);
    EXPECT_EQ(text.size(), 2 * products.size() - 1 + 4);
    EXPECT_EQ(text.substr(0, 8), "2*e*2*e*");
}

// A pass copies the text ahead of its scan; every condition must see the
// characters after it wherever it stands, block boundaries included. "_res"
// reads three characters past its "_", the farthest any condition reads.
TEST(NormArith, ConditionsReadAcrossCopiedBlocks) {
    for (std::size_t ones = 1; ones <= 300; ++ones) {
        const std::string line = std::string(ones, '1') + "_res";
        EXPECT_EQ(normalised(line), std::string(ones, '1') + "*_1*res+(0)") << ones << " ones";
    }
}

// The condition at i reads from i - kLookBehind to i + kLookAhead: whatever
// stands outside that window, it holds or fails alike. Resuming a pass and
// walking a group in place rest on this; both ends of the window are read.
TEST(NormArith, ConditionsReadOnlyTheirWindow) {
    const char* const pieces[] = {"res", "pi", "e", "_", "(", ")", "2", ".", "+", "*", "^", "t", "g", "s", "i"};
    std::mt19937 rng(20261220);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    auto otherThan = [&](char c) {
        char other;
        do other = pieces[piece(rng)][0];
        while (other == c);
        return other;
    };
    bool firstRead = false, lastRead = false;
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        while (text.size() < 10) text += pieces[piece(rng)];
        const auto size = static_cast<std::ptrdiff_t>(text.size());
        for (std::ptrdiff_t i = 0; i < size; ++i) {
            const std::ptrdiff_t first = i - tvx::kLookBehind, last = i + tvx::kLookAhead;
            const bool holds = tvx::insertionAt(text, i);
            std::string outside = text;
            for (std::ptrdiff_t j = 0; j < size; ++j) {
                if (j < first || j > last) outside[j] = otherThan(text[j]);
            }
            ASSERT_EQ(tvx::insertionAt(outside, i), holds) << text << " at " << i << ", " << outside;
            for (const std::ptrdiff_t edge : {first, last}) {
                if (edge < 0 || edge >= size) continue;
                std::string changed = text;
                changed[edge] = otherThan(text[edge]);
                if (tvx::insertionAt(changed, i) != holds) (edge == first ? firstRead : lastRead) = true;
            }
        }
    }
    EXPECT_TRUE(firstRead);
    EXPECT_TRUE(lastRead);
}

}  // namespace
