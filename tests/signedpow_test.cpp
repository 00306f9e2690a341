// Single-precision powers and the sign-origin flag of the base.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "evaluator/reduceops.h"

namespace {

using enum tvx::SignOrigin;

struct PowCase {
    double base, exponent;
    tvx::SignOrigin sign;
    double expected;
};

TEST(SignedPow, RoundsToSingleAndKeepsOwnSign) {
    const double inf = std::numeric_limits<double>::infinity();
    const PowCase cases[] = {
        {2, 3, whole, 8},
        {-2, 2, own, -4},  // own sign: the magnitude is raised, the minus put back
        {-2, 2, whole, 4},   // a group's value is raised as a whole
        {-2, 3, own, -8},
        {-2, 3, whole, -8},
        {2, -1, whole, 0.5},
        {2, 0.5, whole, 1.4142135381698608},
        {10, 38, whole, 9.999999680285692E+37},
        {10, 39, whole, inf},    // past the single-precision range
        {1E+39, 1, whole, inf},  // the base itself is rounded first
        {1E+300, -1, whole, 0},
        {10, -40, whole, 9.99994610111476E-41},  // a single-precision subnormal
        {10, -46, whole, 0},
        {0, 0, whole, 1},
        {0, -1, whole, inf},
        {-8, 0.3333333333, own, -2},
        {5, 2, unknown, 0},
    };
    for (const PowCase& c : cases) {
        EXPECT_EQ(tvx::signedPow(c.base, c.exponent, c.sign), c.expected)
            << c.base << " ^ " << c.exponent << " sign " << static_cast<int>(c.sign);
    }
}

TEST(SignedPow, NegativeBaseRaisedWholeToFractionIsNaN) {
    EXPECT_TRUE(std::isnan(tvx::signedPow(-8, 0.3333333333, whole)));
}

TEST(SignedPow, NegatedZeroResultIsNegativeZero) {
    const double r = tvx::signedPow(-1E-30, 2, own);  // -(1E-60 rounded to 0)
    EXPECT_EQ(r, 0.0);
    EXPECT_TRUE(std::signbit(r));
}

}  // namespace
