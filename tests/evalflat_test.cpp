// Flat scanning: operands, the negative marker, keywords, the rewritten text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "evaluator/evaluator.h"
#include "evaluator/operand.h"

namespace {

constexpr double kRes = 10;  // the previous result in every case here

double flat(std::string text) { return tvx::evalFlat(std::string(text), kRes, text); }

struct FlatCase {
    const char* text;
    double expected;
};

TEST(EvalFlat, Values) {
    const double inf = std::numeric_limits<double>::infinity();
    const FlatCase cases[] = {
        {"2+3-4", 1},
        {"2+3*4", 14},
        {"1.5E-3*2", 0.003},
        {"1e-3", -2},  // a lower-case e forms no pair: 1e, then minus 3
        {"1E+3", 4},   // "+" always ends an operand
        {"2B-3", 2},
        {"-5", -5},
        {"2*-3", -3},
        {"_5", -5},
        {"_1.5E-3", -0.0015},
        {"_2^2", -4},
        {"_ 2.5", -2},  // cut at the first "." once no digit follows the marker
        {"pi", tvx::kPi},
        {"pie", tvx::kPi},
        {"pi2", tvx::kPi},
        {"_pi", -tvx::kPi},
        {"__pi", -tvx::kPi},
        {"_p", 0},
        {"e", tvx::kE},
        {"ex", tvx::kE},
        {"e5", tvx::kE},
        {"5e", 5},
        {"_e", -tvx::kE},
        {"res-1", 9},
        {"result", 10},
        {"_res", -10},
        {"[res]", 10},
        {"[_res", -10},
        {"7", 7},
        {"", 0},
        {"=", 0},
        {"3-", 3},
        {"2+3=", 5},
        {"5=3", 5},
        {"2..3", 2},
        {"abc", 0},
        {"2pi", 2},
        {"2x3", 2},
        {"(2+3)*4", 12},
        {"[[5]]", 0},
        {"2 + 3", 5},
        {"1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1", 25},
        {"1E999", inf},
        {"_1E999", -inf},
        {"0x10", 0},  // decimal only: no hexadecimal,
        {"inf", 0},   // no spellings of infinity
        {"nan", 0},   // or not-a-number
        {"1E", 1},
        {"1E-", 1},
    };
    for (const FlatCase& c : cases) EXPECT_EQ(flat(c.text), c.expected) << '"' << c.text << '"';
}

TEST(EvalFlat, MarkerWithoutNumberIsNegativeZero) {
    for (const char* text : {"_.5", "_x", "_"}) {
        const double r = flat(text);
        EXPECT_EQ(r, 0.0) << text;
        EXPECT_TRUE(std::signbit(r)) << text;
    }
}

// Numbers of up to 15 digits take a quicker way than strtod; the value must not differ.
TEST(EvalFlat, ShortDecimalsAsStrtodReadsThem) {
    std::mt19937_64 rng(3);
    for (int n = 0; n < 200000; ++n) {
        const int digits = 1 + static_cast<int>(rng() % 17), point = static_cast<int>(rng() % (digits + 1));
        std::string number;
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) number += '.';
            number += static_cast<char>('0' + rng() % 10);
        }
        ASSERT_EQ(flat(number), std::strtod(number.c_str(), nullptr)) << number;
    }
}

// Numbers beyond the double range, which std::from_chars reports without a
// value: INF above the largest double, 0 below half the smallest, as strtod
// reads them in the "C" locale (this test's locale).
TEST(EvalFlat, NumbersBeyondRangeAsStrtodReadsThem) {
    const std::string zeros(400, '0');
    const std::string cases[] = {
        "1.5E999",
        "2.5E-400",
        "1.8E308",  // the least order of magnitude that overflows
        "1.7976931348623158E308",
        "1.7976931348623159E308",
        "2.4703282292062328E-324",
        "2.4703282292062327E-324",
        "1" + zeros + "E-100",           // overflow with a negative exponent
        "0." + zeros + "1E50",           // underflow with a positive exponent
        "000" + zeros + "1E-330",        // zeros before the first digit count for nothing
        "1E99999999999999999999999999",  // exponents beyond any integer type
        "1E-99999999999999999999999999",
        "0." + zeros + zeros + "1E99999999999999999999",
        "-1E999",
        "+1E999",
        "-1E-999",
        " 1E999",
        "1.E999",
        ".1E-999",
    };
    for (const std::string& c : cases) {
        const double expected = std::strtod(c.c_str(), nullptr);
        const double value = tvx::toNumber(c);
        EXPECT_EQ(value, expected) << c;
        EXPECT_EQ(std::signbit(value), std::signbit(expected)) << c;
    }
}

TEST(EvalFlat, NumbersNearTheRangeLimitsAsStrtodReadsThem) {
    std::mt19937_64 rng(5);
    for (int n = 0; n < 20000; ++n) {
        std::string number;
        const int digits = 1 + static_cast<int>(rng() % 25), point = static_cast<int>(rng() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) number += '.';
            number += static_cast<char>('0' + rng() % 10);
        }
        const int exponent = rng() % 2 ? 290 + static_cast<int>(rng() % 30) : -340 + static_cast<int>(rng() % 30);
        number += 'E' + std::to_string(exponent);
        ASSERT_EQ(tvx::toNumber(number), std::strtod(number.c_str(), nullptr)) << number;
    }
}

struct RewriteCase {
    const char* text;
    const char* rewritten;
};

TEST(EvalFlat, TerminatesAndDropsSquareBrackets) {
    const RewriteCase cases[] = {
        {"", "="}, {"2+3", "2+3="}, {"2+3=", "2+3="}, {"[res]", "res="}, {"[[5]]", "[5]="}, {"[1]+[2]", "1+2="},
    };
    for (const RewriteCase& c : cases) {
        std::string text = c.text;
        tvx::evalFlat(std::string(text), kRes, text);
        EXPECT_EQ(text, c.rewritten);
    }
}

}  // namespace
