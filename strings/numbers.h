// Numbers as the programs print them, alike under every locale: the consoles'
// "%G" and tolvanex-batch's results. The library prints them from here too.
#pragma once

#include <cstddef>
#include <string_view>

namespace tvx {

enum class NumberFormat {
    console,  // printf's "%G": six significant digits
    batch,    // printf's "%.17G": enough digits to read the double back exactly
};

// Room for any number in any format, and a NUL after it.
inline constexpr std::size_t kNumberRoom = 32;

// `value` written in `format` at the start of `buffer`, followed by a NUL; the
// text returned lies in `buffer`.
std::string_view formatNumber(double value, NumberFormat format, char (&buffer)[kNumberRoom]);

}  // namespace tvx
