// The complete evaluator: groups, recursion, names, empty operands, and the
// lines that would never finish under the described procedure.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "evaluator/evaluator.h"
#include "evaluator/operand.h"
#include "tests/random_lines.h"

namespace {

double arith(std::string text, double prev = 0) { return tvx::evalArith(std::string(text), prev, text); }

struct ArithCase {
    const char* text;
    double expected;
};

TEST(EvalArith, Values) {
    const ArithCase cases[] = {
        {"(2+3)*4", 20},
        {"2*(3+(4*5))", 46},
        {"((2))", 2},
        {"(((((1)))))", 1},
        {"2^(1+1)", 4},
        {"(1+2)(3+4)", 21},
        {"-(3)", -3},
        {"-2+5", 3},
        {"2*-3", -3},
        {"(2*-3)", -3},
        {"2*_3", -6},
        {"(_2)^2", 4},  // a group's value is raised as a whole
        {"_2^2", -4},
        {"(1+8/4*2*3)", 13},
        {"1+8/4*2*3", 13},
        {"sin(30)", 30},
        {"rad(3)", 3},
        {"lb(2)b(8)", 8},  // b(2)b belongs to the name
        {"2^-sin(30)", 1073741824},
        {"()", 0},
        {"sin+2", 0},  // the name runs to the final group
        {"2+3", 5},
        {"", 0},
        {"[1+2]{3}", 9},
        {"2x3", 6},
        {"2pi", 2 * tvx::kPi},
        {"pi2", tvx::kPi * 2},
        {"2(3)", 6},
        {"((1)*(2))", 2},  // level numbers are not depths
        {"(1)+((2)+(3))*(4)", 21},
        {"1E-5*2", 2E-5},  // the letter-minus pair stays in the operand text
        {"2^-3", 0.125},
        {"(2) 3", 5},  // an operand after a group with no operator between
        {"1)", 1},     // a stray ")" at level 0 is an ordinary character
        {"1)+2", 3},
    };
    for (const ArithCase& c : cases) EXPECT_EQ(arith(c.text), c.expected) << '"' << c.text << '"';
}

TEST(EvalArith, PreviousResultIsRes) {
    EXPECT_EQ(arith("2(1+2)^2-res/4", 6), 16.5);
    EXPECT_EQ(arith("res^2", -3), -9);
    EXPECT_EQ(arith("(res)^2", -3), 9);
    EXPECT_EQ(arith("res^0.5", -3), -1.7320507764816284);
    EXPECT_EQ(arith("res*2", 5), 10);
    EXPECT_EQ(arith("2res", 5), 10);
    EXPECT_EQ(arith("_res", 5), -5);
    EXPECT_EQ(arith("(2)res", 5), 10);
}

TEST(EvalArith, LeavesTheNormalisedText) {
    std::string text = "2(1+2)^2-res/4";
    tvx::evalArith(std::string(text), 6, text);
    EXPECT_EQ(text, "2*(1+2)^2-res/4+(0)");
}

// Lines whose bracket search or walk would never finish yield a not-a-number,
// also when the unfinished part lies in a nested group.
TEST(EvalArith, UnfinishedLinesAreNaN) {
    for (const char* text :
         {")", "2+3)", "(", "(1", "((1)", "f(2+)3", "lb(2)", "(f(2+)3)^0", "1+f(2+)3", "))((", ")("}) {
        EXPECT_TRUE(std::isnan(arith(text))) << '"' << text << '"';
    }
}

TEST(EvalArith, DeepestNestingOfALongLine) {
    const std::size_t depth = tvxtest::kLongestLine / 2;
    const std::string line = std::string(depth, '(') + "7" + std::string(depth, ')');
    ASSERT_LE(line.size(), tvxtest::kLongestLine);
    EXPECT_EQ(arith(line), 7);
    std::string signs;  // every level a negative marker before a group
    const std::size_t levels = (tvxtest::kLongestLine - 1) / 3;
    for (std::size_t i = 0; i < levels; ++i) signs += "_(";
    signs += "2" + std::string(levels, ')');
    ASSERT_LE(signs.size(), tvxtest::kLongestLine);
    EXPECT_EQ(arith(signs), levels % 2 == 0 ? 2 : -2);
}

}  // namespace
