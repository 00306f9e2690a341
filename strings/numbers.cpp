#include "strings/numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace tvx {

// std::to_chars with a precision gives printf's "%.NG" digits in lower case,
// never follows the host's LC_NUMERIC, and costs less than printf.
std::string_view formatNumber(double value, NumberFormat format, char (&buffer)[kNumberRoom]) {
    const int digits = format == NumberFormat::console ? 6 : 17;
    char* const end = std::to_chars(buffer, buffer + kNumberRoom - 1, value, std::chars_format::general, digits).ptr;
    const std::size_t length = static_cast<std::size_t>(end - buffer);
    if (std::isfinite(value)) {  // the exponent's "e" is its only letter
        if (auto* e = static_cast<char*>(std::memchr(buffer, 'e', length))) *e = 'E';
    } else {
        for (char* c = buffer; c != end; ++c) {
            if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
    *end = '\0';
    return {buffer, length};
}

}  // namespace tvx
