// Numbers as the programs print them, alike under every locale: printf's
// "%.NG" for N significant digits (the consoles' "%G" is 6), or the fewest
// digits that read back as the same double, tolvanex-batch's results. The
// library prints them from here too.
#pragma once

#include <cstddef>
#include <string_view>

namespace tvx {

// The digits a number is printed with: kShortest, or 1 to kMaxDigits.
inline constexpr int kShortest = 0;
inline constexpr int kMaxDigits = 17;     // enough for any double to read back exactly
inline constexpr int kConsoleDigits = 6;  // printf's "%G"

// Room for any number in any format, and a NUL after it.
inline constexpr std::size_t kNumberRoom = 32;

// `value` written at the start of `buffer`, followed by a NUL; the text
// returned lies in `buffer`. With `digits` from 1 to kMaxDigits it is what
// "%.NG" writes in the "C" locale. With kShortest it holds the fewest
// significant digits that read back as `value` (of two such decimals, the
// nearer), laid out as "%.17G" lays them out: 0.1, 0.30000000000000004, 100,
// 1E+16 as 10000000000000000, 1E+20. Infinities and not-a-numbers are "INF",
// "-INF", "NAN" and "-NAN" either way. Any other `digits` counts as
// kMaxDigits.
std::string_view formatNumber(double value, int digits, char (&buffer)[kNumberRoom]);

}  // namespace tvx
