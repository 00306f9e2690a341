#include "strings/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tvx {
namespace {

// "%.NG" through std::to_chars, which writes the same characters in lower
// case, never follows the host's LC_NUMERIC, and costs less than printf:
// the exponent's "e", "inf" and "nan" become capitals.
char* printed(char* out, double value, int digits) {
    char* const end = std::to_chars(out, out + kNumberRoom - 1, value, std::chars_format::general, digits).ptr;
    for (char* c = out; c != end; ++c) {
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    }
    return end;
}

// The layout of "%.17G" for the shortest digits of a finite value, which
// std::to_chars writes in scientific form ("-d.ddde+XX"), the nearest to
// the value where two of them read back: positional when the exponent lies
// from -4 to 16, otherwise one digit, the point, the others and the
// exponent with a sign and at least two digits; no zero after the point. So
// 100 is "100", not the "1E+02" of "%.1G".
char* shortest(char* out, double value) {
    char text[kNumberRoom];
    const char* const end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    const char* first = text;
    if (*first == '-') *out++ = *first++;
    const char* e = end - 4;  // "e+XX", or "e+XXX" for three digits
    if (*e != 'e') --e;
    int x = (e[2] - '0') * 10 + (e[3] - '0');
    if (e + 5 == end) x = x * 10 + (e[4] - '0');
    if (e[1] == '-') x = -x;
    // The digits after the first, without the point.
    const char* rest = first + 1 < e ? first + 2 : e;
    const int n = 1 + static_cast<int>(e - rest);
    if (x < -4 || x >= kMaxDigits) {  // as std::to_chars wrote it, with a capital E
        out = std::copy(first, end, out);
        *(out - (end - e)) = 'E';
        return out;
    }
    if (x < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -x - 1, '0');
        *out++ = *first;
        return std::copy(rest, e, out);
    }
    *out++ = *first;
    if (n <= x + 1) return std::fill_n(std::copy(rest, e, out), x + 1 - n, '0');
    out = std::copy(rest, rest + x, out);
    *out++ = '.';
    return std::copy(rest + x, e, out);
}

}  // namespace

std::string_view formatNumber(double value, int digits, char (&buffer)[kNumberRoom]) {
    if (digits < kShortest || digits > kMaxDigits) digits = kMaxDigits;
    char* const end = digits != kShortest || !std::isfinite(value)
                          ? printed(buffer, value, digits == kShortest ? 1 : digits)
                          : shortest(buffer, value);
    *end = '\0';
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace tvx
