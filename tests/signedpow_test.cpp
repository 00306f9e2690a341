// Single-precision powers and the sign-origin flag of the base.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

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
        {-2, 2, own, -4},   // own sign: the magnitude is raised, the minus put back
        {-2, 2, whole, 4},  // a group's value is raised as a whole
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

// Squares skip the call to pow; every exponent near 2 and every kind of base
// must give what the call gives, bit for bit.
TEST(SignedPow, SquaresAsPowGivesThem) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> bases = {0.0f,          -0.0f,         1.0f,           3.0f,
                                -3.0f,         0.1f,          1.5f,           16777215.0f,
                                1.8446744e19f, 3.4028235e38f, 1.1754944e-38f, 1.4e-45f,
                                2.5e-23f,      inf,           -inf,           std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 rng(3);
    for (int n = 0; n < 20000; ++n) bases.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
    const float two = 2.0f;
    const float exponents[] = {0.0f, 1.0f, std::nextafter(two, 0.0f), two, std::nextafter(two, 4.0f), 3.0f, 0.5f};
    for (const float e : exponents) {
        for (const float b : bases) {
            const double expected = static_cast<float>(std::pow(static_cast<double>(b), static_cast<double>(e)));
            const double got = tvx::signedPow(b, e, whole);
            EXPECT_TRUE(std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(expected) ||
                        (std::isnan(got) && std::isnan(expected)))
                << b << " ^ " << e;
        }
    }
}

}  // namespace
