// The one-pass way for plain arithmetic: which lines it takes. Its values are
// checked against the reference in the differential test.
#include <gtest/gtest.h>

#include <string>

#include "evaluator/plainarith.h"

namespace {

TEST(PlainArith, TakesOnlyPlainArithmetic) {
    for (const char* text : {"1", "12.5+7*3-4/2", "(1+2)*3", "((2))", "1/0"}) {
        EXPECT_TRUE(tvx::evalPlainArith(text).has_value()) << text;
    }
    for (const char* text : {"", "2(3)", "2^2", "_1", "pi", "res", "1E5", "1.", ".5", "(1", "1)", "[1]",
                             "2 +1", "0/0", "--1", "+1", "1+"}) {
        EXPECT_FALSE(tvx::evalPlainArith(text).has_value()) << text;
    }
}

TEST(PlainArith, FlatTextsHoldNoBrackets) {
    EXPECT_EQ(tvx::evalPlainFlat("1+2*3"), 7);
    EXPECT_FALSE(tvx::evalPlainFlat("(1)").has_value());
}

// Nesting deeper than the one pass takes goes the general way.
TEST(PlainArith, DepthLimit) {
    auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    EXPECT_TRUE(tvx::evalPlainArith(nested(tvx::kPlainDeepest)).has_value());
    EXPECT_FALSE(tvx::evalPlainArith(nested(tvx::kPlainDeepest + 1)).has_value());
}

}  // namespace
