#include "strings/numbers.h"

#include <algorithm>
#include <cmath>

#include "evaluator/floatchars.h"

namespace tvx {
namespace {

// "%.NG" through std::to_chars, which writes the same characters in lower
// case, never follows the host's LC_NUMERIC, and costs less than printf:
// the exponent's "e", "inf" and "nan" become capitals.
char* printed(char* out, double value, int digits) {
    char* const end = floatchars::writeGeneral(out, out + kNumberRoom - 1, value, digits);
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
// 100 is "100", not the "1E+02" of "%.1G". The digits are moved in place.
char* shortest(char* out, double value) {
    char* const end = floatchars::writeShortestScientific(out, out + kNumberRoom - 1, value);
    char* const p = out + (*out == '-');
    char* e = end - 4;  // "e+XX", or "e+XXX" for three digits
    if (*e != 'e') --e;
    int x = (e[2] - '0') * 10 + (e[3] - '0');
    if (e + 5 == end) x = x * 10 + (e[4] - '0');
    if (e[1] == '-') x = -x;
    if (x < -4 || x >= kMaxDigits) {  // as std::to_chars wrote it, with a capital E
        *e = 'E';
        return end;
    }
    // The digits after the first, without the point: p[2] to e, or none.
    const int rest = p[1] == '.' ? static_cast<int>(e - p - 2) : 0;
    if (x < 0) {  // "0.", zeros, the digits: the others move right past them
        const int shift = -x;
        for (int i = rest - 1; i >= 0; --i) p[2 + shift + i] = p[2 + i];
        p[1 - x] = p[0];
        for (int i = 2; i < 1 - x; ++i) p[i] = '0';
        p[0] = '0';
        p[1] = '.';
        return p + 2 - x + rest;
    }
    const int whole = std::min(x, rest);  // digits after the first that come before the point
    for (int i = 0; i < whole; ++i) p[1 + i] = p[2 + i];
    if (rest > x) {
        p[1 + x] = '.';
        return e;
    }
    char* digitsEnd = p + 1 + rest;
    return std::fill_n(digitsEnd, x - rest, '0');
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
