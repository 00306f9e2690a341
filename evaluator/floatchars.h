// Doubles to decimal text and back, the one place that chooses how. Where the
// standard library has the floating-point std::from_chars and std::to_chars,
// they are used as they are. Where it lacks them (the WebAssembly build's
// libc++), TVX_FLOAT_CHARS_FALLBACK is defined and the same results come
// from fast_float, which rounds exactly as std::from_chars does, and from
// fmt: printf's "%.Ng" for a precision, and Dragonbox's shortest digits that
// read back (of two, the nearer), as std::to_chars finds them.
#pragma once

#include <charconv>
#include <cstdint>
#include <system_error>

#ifdef TVX_FLOAT_CHARS_FALLBACK
#include <fast_float/fast_float.h>
#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
// No locale is ever asked for: without this fmt would bring in all of <locale>.
#define FMT_STATIC_THOUSANDS_SEPARATOR ','
#include <fmt/compile.h>
#include <fmt/format.h>
#endif

namespace tvx::floatchars {

// The double that [first, last) spells, a decimal number without blanks or
// sign, as std::from_chars reads it. Beyond the double range std::from_chars
// reports std::errc::result_out_of_range and leaves `value` for the caller to
// set; fast_float reports nothing and sets the infinity or the zero there.
inline std::errc readDouble(const char* first, const char* last, double& value) {
#ifdef TVX_FLOAT_CHARS_FALLBACK
    return fast_float::from_chars(first, last, value).ec;
#else
    return std::from_chars(first, last, value).ec;
#endif
}

// "%.Ng" of `value` at `first`, N = `digits` from 1 to 17, in lower case, as
// std::to_chars(..., std::chars_format::general, digits) writes it; the end.
// [first, last) has room for any double.
inline char* writeGeneral(char* first, char* last, double value, int digits) {
#ifdef TVX_FLOAT_CHARS_FALLBACK
    return fmt::format_to_n(first, static_cast<std::size_t>(last - first), FMT_COMPILE("{:.{}g}"), value, digits).out;
#else
    return std::to_chars(first, last, value, std::chars_format::general, digits).ptr;
#endif
}

// The fewest digits that read back as the finite `value` in scientific form,
// "-d.ddde+XX", as std::to_chars(..., std::chars_format::scientific) writes
// them; the end.
inline char* writeShortestScientific(char* first, char* last, double value) {
#ifdef TVX_FLOAT_CHARS_FALLBACK
    (void)last;  // at most "-d." and 16 digits, "e-324": 25 characters
    char* out = first;
    if (value < 0 || (value == 0 && 1 / value < 0)) *out++ = '-';
    std::uint64_t significand = 0;
    int exponent = 0;
    if (value != 0) {
        const auto decimal = fmt::detail::dragonbox::to_decimal(value < 0 ? -value : value);
        significand = decimal.significand;
        exponent = decimal.exponent;
        while (significand % 10 == 0) significand /= 10, ++exponent;
    }
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + significand % 10);
        significand /= 10;
    } while (significand != 0);
    *out++ = digits[count - 1];
    if (count > 1) {
        *out++ = '.';
        for (int i = count - 2; i >= 0; --i) *out++ = digits[i];
    }
    int power = exponent + count - 1;
    *out++ = 'e';
    *out++ = power < 0 ? '-' : '+';
    if (power < 0) power = -power;
    if (power >= 100) *out++ = static_cast<char>('0' + power / 100);
    *out++ = static_cast<char>('0' + power / 10 % 10);
    *out++ = static_cast<char>('0' + power % 10);
    return out;
#else
    return std::to_chars(first, last, value, std::chars_format::scientific).ptr;
#endif
}

}  // namespace tvx::floatchars
