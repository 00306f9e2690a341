// Level labels: numbering by opening order, the ")" search, and the property
// that walking a group in place relies on.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "evaluator/levels.h"

namespace {

std::vector<int> labels(const std::string& text) {
    tvx::Levels levels;
    EXPECT_TRUE(levels.label(text)) << text;
    std::vector<int> out;
    for (std::size_t p = 0; p < text.size(); ++p) out.push_back(levels.level(p));
    return out;
}

TEST(Levels, NumbersBracketsInOpeningOrder) {
    EXPECT_EQ(labels("((1)*(2))+(0)"), (std::vector<int>{1, 2, 0, 2, 0, 3, 0, 3, 1, 0, 4, 0, 4}));
    EXPECT_EQ(labels("(1)((2))"), (std::vector<int>{1, 0, 1, 2, 3, 0, 3, 2}));
    EXPECT_EQ(labels("1)"), (std::vector<int>{0, 0}));  // a stray ")" ends at level 0
}

TEST(Levels, NextPositionWithTheSameLevel) {
    tvx::Levels levels;
    ASSERT_TRUE(levels.label("((1)*(2))"));
    EXPECT_EQ(levels.next(0), 8u);
    EXPECT_EQ(levels.next(1), 3u);
    EXPECT_EQ(levels.next(8), tvx::kNoPos);
}

TEST(Levels, SearchesThatNeverFinish) {
    tvx::Levels levels;
    for (const char* text : {")", "2+3)", "12)", "))((", ")("}) EXPECT_FALSE(levels.label(text)) << text;
    for (const char* text : {"", "(", "((1)", "1)", "(1))"}) EXPECT_TRUE(levels.label(text)) << text;
}

// Every bracket between a "(" and the ")" that ends its group has a level above
// the group's, whatever the text: so a group needs no level check before it is
// walked in place.
TEST(Levels, BracketsInsideAGroupLieAboveIt) {
    std::mt19937 rng(12);
    const std::string alphabet = "(((())))1+";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        for (int k = static_cast<int>(rng() % 30); k > 0; --k) text += alphabet[rng() % alphabet.size()];
        tvx::Levels levels;
        if (!levels.label(text)) continue;
        for (std::size_t open = 0; open < text.size(); ++open) {
            if (text[open] != '(') continue;
            const std::size_t close = levels.next(open);
            if (close == tvx::kNoPos) continue;
            for (std::size_t p = open + 1; p < close; ++p) {
                if (text[p] == '(' || text[p] == ')') {
                    ASSERT_GT(levels.level(p), levels.level(open)) << text << " at " << p;
                }
            }
        }
    }
}

}  // namespace
