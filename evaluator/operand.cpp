// Operand conversion as strtod reads decimal text in the "C" locale, with the
// negative marker and the keywords on top.
#include "evaluator/operand.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "evaluator/charset.h"

namespace tvx {
namespace {

constexpr CharSet kSpaces(" \t\n\v\f\r");

// Length of the longest prefix of `s` that is a decimal number as strtod reads
// it in the "C" locale: blanks, a sign, digits with one ".", an exponent.
// Hexadecimal, infinity and not-a-number spellings are not numbers here.
std::size_t decimalPrefix(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && kSpaces(s[i])) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && kDigits(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && kDigits(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && kDigits(s[j])) {
            while (j < s.size() && kDigits(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

// A number of at most 15 digits, with or without a fraction and not followed
// by an exponent, is m / 10^k with m and 10^k both exact doubles: the one
// rounding of that division is the correctly rounded value strtod gives.
std::optional<double> shortDecimal(std::string_view s) {
    constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t m = 0;
    std::size_t i = 0, digits = 0, fraction = 0;
    for (; i < s.size() && kDigits(s[i]); ++i, ++digits) m = m * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (i < s.size() && s[i] == '.' && digits > 0) {
        for (++i; i < s.size() && kDigits(s[i]); ++i, ++digits, ++fraction) {
            m = m * 10 + static_cast<std::uint64_t>(s[i] - '0');
        }
    }
    if (digits == 0 || digits > 15) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == '.')) return std::nullopt;
    return static_cast<double>(m) / kPowersOfTen[fraction];
}

// The leading number of `s` as strtod reads it; 0.0 when there is none.
// std::from_chars rounds as strtod does and needs no copy of the text; where
// it reports the number out of range (overflow, or underflow to zero), strtod
// itself decides.
double toNumber(std::string_view s) {
    if (const std::optional<double> exact = shortDecimal(s)) return *exact;
    const std::size_t n = decimalPrefix(s);
    if (n == 0) return 0.0;
    std::size_t start = 0;
    while (kSpaces(s[start])) ++start;
    if (s[start] != '+' && s[start] != '-') {
        double value = 0.0;
        const auto [end, error] = std::from_chars(s.data() + start, s.data() + n, value);
        if (error == std::errc() && end == s.data() + n) return value;
    }
    const std::string number(s.substr(0, n));
    return std::strtod(number.c_str(), nullptr);
}

// A keyword at the start of the operand text replaces the converted value.
void applyKeyword(std::string_view t, double prev, double& value) {
    if (t.empty() || kDigits(t[0])) return;
    if (t.starts_with("pi")) value = kPi;
    else if (t.starts_with("_pi")) value = -1.0 * kPi;
    else if (t.starts_with("e")) value = kE;
    else if (t.starts_with("_e")) value = -1.0 * kE;
    else if (t.starts_with("res") || t.starts_with("[res")) value = prev;
    else if (t.starts_with("_res") || t.starts_with("[_res")) value = -1.0 * prev;
}

}  // namespace

// One operand: the negative-marker form "_2" or the plain form. The conversion
// reads the operand with ".0" appended; that never changes the number read,
// since the ".0" is reached only when the operand's number runs to its end, and
// then it adds a zero fraction or stops at a second "." or after an exponent.
double operandValue(std::string_view operand, double prev) {
    const bool negative = operand.starts_with('_') && !operand.starts_with("_res") &&
                          !(operand.size() > 1 && (operand[1] == 'e' || operand[1] == 'p'));
    double value;
    std::string_view keywordText = operand;
    if (negative) {
        keywordText = operand.substr(1);
        std::string_view rest = keywordText;
        // After a marker that no digit follows, only the part before the first "." counts.
        if (rest.empty() || !kDigits(rest[0])) rest = rest.substr(0, rest.find('.'));
        value = toNumber(rest) * -1.0;
    } else {
        value = toNumber(operand);
    }
    applyKeyword(keywordText, prev, value);
    return value;
}

namespace {

// The length of the keyword that starts `t`, as applyKeyword matches it.
std::size_t keywordLength(std::string_view t) {
    if (t.empty() || kDigits(t[0])) return 0;
    for (const std::string_view k : {"pi", "_pi", "e", "_e", "res", "[res", "_res", "[_res"}) {
        if (t.starts_with(k)) return k.size();
    }
    return 0;
}

// Whether a number's digits before its exponent hold anything but zeros.
bool hasNonZeroDigit(std::string_view number) {
    for (const char c : number) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

}  // namespace

OperandReading readOperand(std::string_view operand, double prev) {
    OperandReading r{operandValue(operand, prev), 0, false, false, false};
    const bool negative = operand.starts_with('_') && !operand.starts_with("_res") &&
                          !(operand.size() > 1 && (operand[1] == 'e' || operand[1] == 'p'));
    const std::string_view keywordText = negative ? operand.substr(1) : operand;
    if (const std::size_t k = keywordLength(keywordText); k > 0) {
        r.keyword = true;
        r.readLength = k + (negative ? 1 : 0);
        return r;
    }
    std::string_view rest = keywordText;
    if (negative && (rest.empty() || !kDigits(rest[0]))) rest = rest.substr(0, rest.find('.'));
    const std::size_t number = decimalPrefix(rest);
    r.readLength = number > 0 ? number + (negative ? 1 : 0) : 0;
    r.tooLarge = number > 0 && std::isinf(r.value);
    r.tooSmall = number > 0 && r.value == 0 && hasNonZeroDigit(rest.substr(0, number));
    return r;
}

double noteOperand(std::string_view operand, double prev, std::size_t column, Observer& observer) {
    const OperandReading r = readOperand(operand, prev);
    const std::size_t lead = operand.find_first_not_of(' ');
    if (lead == std::string_view::npos) return r.value;  // empty or blank: 0, as expected
    const std::string text(operand);
    if (r.tooLarge) observer.note({NoteKind::tooLarge, column, text, r.readLength, r.value});
    if (r.tooSmall) observer.note({NoteKind::tooSmall, column, text, r.readLength, r.value});
    const std::size_t end = operand.find_last_not_of(' ') + 1;  // blanks after a number are no surprise
    if (r.readLength == 0) observer.note({NoteKind::notANumber, column + lead, text.substr(lead), 0, r.value});
    else if (r.readLength < end) observer.note({NoteKind::partlyRead, column + lead, text.substr(lead), r.readLength - lead, r.value});
    return r.value;
}

}  // namespace tvx
