// Numbers as the programs print them: printf's "%.NG" in the "C" locale (this
// test's), digit for digit, and the shortest form that reads back, held to
// printf and strtod on many doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "strings/numbers.h"

namespace {

std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void expectAsPrintf(double value) {
    char buffer[tvx::kNumberRoom];
    const std::string_view console = tvx::formatNumber(value, tvx::kConsoleDigits, buffer);
    EXPECT_EQ(console, printed("%G", value)) << value;
    EXPECT_EQ(std::strlen(buffer), console.size());
    EXPECT_EQ(tvx::formatNumber(value, tvx::kMaxDigits, buffer), printed("%.17G", value)) << value;
}

TEST(Numbers, AsPrintfWritesThem) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const double value :
         {0.0, -0.0, 1.0, 16.5, -4.0, 0.1, 1e-5, 1e-4, 123456.0, 1234567.0, 999999.5, 1e100, -1.7976931348623157e308,
          4.9406564584124654e-324, 2.2250738585072014e-308, inf, -inf, std::nan(""), -std::nan("")}) {
        expectAsPrintf(value);
    }
    std::mt19937_64 rng(7);
    for (int n = 0; n < 100000; ++n) {
        double value;
        const std::uint64_t bits = rng();
        std::memcpy(&value, &bits, sizeof value);
        expectAsPrintf(value);
        if (::testing::Test::HasFailure()) break;
    }
}

std::string formatted(double value, int digits) {
    char buffer[tvx::kNumberRoom];
    return std::string(tvx::formatNumber(value, digits, buffer));
}

std::string printfG(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
    return buffer;
}

bool readsBack(const std::string& text, double value) {
    return std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)) == std::bit_cast<std::uint64_t>(value);
}

// The digits from the first to the last that is not zero.
int significantDigits(const std::string& text) {
    const std::string mantissa = text.substr(0, text.find('E'));
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return 1;
    int count = 0;
    for (std::size_t i = first; i <= mantissa.find_last_of("123456789"); ++i) count += mantissa[i] != '.';
    return count;
}

// Where the point and the exponent stand: every digit before the point as
// 'd', those after it as one 'd', the exponent as it is.
std::string shape(const std::string& text) {
    const std::size_t e = std::min(text.find('E'), text.size());
    const std::size_t point = std::min(text.find('.'), e);
    std::string shown;
    for (std::size_t i = 0; i < point; ++i) shown += text[i] >= '0' && text[i] <= '9' ? 'd' : text[i];
    if (point < e) shown += ".d";
    return shown + text.substr(e);
}

TEST(Numbers, ShortestForms) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {100, "100"},
        {1E20, "1E+20"},
        {123456, "123456"},
        {1E16, "10000000000000000"},
        {12345678901234567.0, "12345678901234568"},
        {1E17, "1E+17"},
        {123456789012345680000.0, "1.2345678901234568E+20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {0.00012345, "0.00012345"},
        {1.5E-300, "1.5E-300"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::min(), "2.2250738585072014E-308"},
        {9.999999680285692E+37, "9.999999680285692E+37"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<double>::quiet_NaN(), "-NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatted(c.value, tvx::kShortest), c.text) << printfG(c.value, 17);
}

// The doubles the checks below run over: random bit patterns, every power of
// two (where the double below is nearer than the one above), integers about
// 2^53, and short decimals as people type them.
std::vector<double> manyDoubles() {
    std::vector<double> values;
    std::mt19937_64 rng(20261220);
    for (int i = 0; i < 100000; ++i) {
        const double v = std::bit_cast<double>(rng());
        if (std::isfinite(v)) values.push_back(v);
    }
    for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
    for (std::int64_t i = (std::int64_t{1} << 53) - 2000; i < (std::int64_t{1} << 53) + 2000; ++i) {
        values.push_back(static_cast<double>(i));
    }
    std::uniform_int_distribution<int> digits(1, 999999), exponent(-30, 30);
    for (int i = 0; i < 20000; ++i) values.push_back(digits(rng) * std::pow(10.0, exponent(rng)));
    return values;
}

// The exponent of the first significant digit.
int exponentOf(double value) { return static_cast<int>(std::floor(std::log10(std::fabs(value)))); }

// What printf writes of `value` with the n significant digits in "%.17G"'s
// layout: "%.PG" at the P that shows them, or, for a whole number that ends
// in zeros, its n digits from "%.(n-1)E" with the zeros after them.
std::string printfShown(double value, int n) {
    const int x = exponentOf(std::strtod(printfG(value, n).c_str(), nullptr));
    if (x < -4 || x >= 17 || n > x) return printfG(value, x >= -4 && x < 17 ? std::max(n, x + 1) : n);
    char e[64];
    std::snprintf(e, sizeof e, "%.*E", n - 1, value);
    std::string digits = e;
    digits = digits.substr(0, digits.find('E'));
    std::erase(digits, '.');
    return digits + std::string(static_cast<std::size_t>(x + 1 - n), '0');
}

// Reads back; no decimal with one digit fewer does (the nearest ones, which
// are the only candidates, are tried); and it is what printf writes with as
// many digits, wherever that reads back too. Where printf's rounding lands on
// another double, the point and the exponent are still where printf has them.
TEST(Numbers, ShortestReadsBackWithFewestDigitsInPrintfLayout) {
    int printfDiffers = 0;
    for (const double v : manyDoubles()) {
        for (const double value : {v, -v}) {
            const std::string text = formatted(value, tvx::kShortest);
            ASSERT_TRUE(readsBack(text, value)) << text;
            const int n = significantDigits(text);
            if (n > 1) {
                const std::string fewer = printfG(value, n - 1);
                const double rounded = std::strtod(fewer.c_str(), nullptr);
                const double unit = std::pow(10.0, exponentOf(rounded) - (n - 2));
                for (const double candidate : {rounded, rounded - unit, rounded + unit}) {
                    ASSERT_FALSE(readsBack(printfG(candidate, n - 1), value)) << text << " has fewer digits";
                }
            }
            const std::string printf = printfShown(value, n);
            if (readsBack(printf, value)) {
                ASSERT_EQ(text, printf);
                continue;
            }
            ++printfDiffers;
            ASSERT_EQ(shape(text), shape(printf)) << text << " " << printf;
        }
    }
    // Only at some powers of two, where the double below is nearer than the one above.
    EXPECT_LT(printfDiffers, 200);
}

TEST(Numbers, DigitsAreThoseOfPrintf) {
    const std::vector<double> values = manyDoubles();
    for (int digits = 1; digits <= tvx::kMaxDigits; ++digits) {
        for (std::size_t i = digits; i < values.size(); i += 7) {
            ASSERT_EQ(formatted(values[i], digits), printfG(values[i], digits)) << digits;
        }
        for (const double special : {0.0, -0.0, 1E6, 100000.0, 0.5, 14.0, std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity()}) {
            EXPECT_EQ(formatted(special, digits), printfG(special, digits));
        }
        EXPECT_EQ(formatted(std::numeric_limits<double>::quiet_NaN(), digits), "NAN");
    }
    EXPECT_EQ(formatted(1E6, 6), "1E+06");  // "%G", as the consoles print
    EXPECT_EQ(formatted(0.1, 18), formatted(0.1, 17));
    EXPECT_EQ(formatted(0.1, -1), "0.10000000000000001");
}

}  // namespace
