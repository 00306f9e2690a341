// Numbers as the programs print them: printf's "%G" and "%.17G" in the "C"
// locale (this test's), digit for digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "strings/numbers.h"

namespace {

std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void expectAsPrintf(double value) {
    char buffer[tvx::kNumberRoom];
    const std::string_view console = tvx::formatNumber(value, tvx::NumberFormat::console, buffer);
    EXPECT_EQ(console, printed("%G", value)) << value;
    EXPECT_EQ(std::strlen(buffer), console.size());
    EXPECT_EQ(tvx::formatNumber(value, tvx::NumberFormat::batch, buffer), printed("%.17G", value)) << value;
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

}  // namespace
