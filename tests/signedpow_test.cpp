// Single-precision powers and the sign-origin flag of the base.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "evaluator.h"

namespace {

struct PowCase {
    double base, exponent;
    int flag;
    double expected;
};

TEST(SignedPow, RoundsToSingleAndKeepsOwnSign) {
    const double inf = std::numeric_limits<double>::infinity();
    const PowCase cases[] = {
        {2, 3, 1, 8},
        {-2, 2, 0, -4},  // own sign: the magnitude is raised, the minus put back
        {-2, 2, 1, 4},   // a group's value is raised as a whole
        {-2, 3, 0, -8},
        {-2, 3, 1, -8},
        {2, -1, 1, 0.5},
        {2, 0.5, 1, 1.4142135381698608},
        {10, 38, 1, 9.999999680285692E+37},
        {10, 39, 1, inf},    // past the single-precision range
        {1E+39, 1, 1, inf},  // the base itself is rounded first
        {1E+300, -1, 1, 0},
        {10, -40, 1, 9.99994610111476E-41},  // a single-precision subnormal
        {10, -46, 1, 0},
        {0, 0, 1, 1},
        {0, -1, 1, inf},
        {-8, 0.3333333333, 0, -2},
        {5, 2, 2, 0},  // any other flag gives 0
        {5, 2, -1, 0},
    };
    for (const PowCase& c : cases) {
        EXPECT_EQ(tvx::signedPow(c.base, c.exponent, c.flag), c.expected)
            << c.base << " ^ " << c.exponent << " flag " << c.flag;
    }
}

TEST(SignedPow, NegativeBaseRaisedWholeToFractionIsNaN) {
    EXPECT_TRUE(std::isnan(tvx::signedPow(-8, 0.3333333333, 1)));
}

TEST(SignedPow, NegatedZeroResultIsNegativeZero) {
    const double r = tvx::signedPow(-1E-30, 2, 0);  // -(1E-60 rounded to 0)
    EXPECT_EQ(r, 0.0);
    EXPECT_TRUE(std::signbit(r));
}

}  // namespace
