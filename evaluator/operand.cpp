// Operand conversion as strtod reads decimal text in the "C" locale, with the
// negative marker and the keywords on top.
#include "evaluator/operand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "evaluator/floatchars.h"
#include "evaluator/notation.h"

namespace tvx {
namespace {

// The text read through at(j), NUL past its end.
auto charsOf(std::string_view s) {
    return [s](std::size_t j) { return j < s.size() ? s[j] : '\0'; };
}

// Length of the longest prefix of `s` that is a decimal number as strtod reads
// it in the "C" locale: blanks, a sign, digits with one ".", an exponent.
// Hexadecimal, infinity and not-a-number spellings are not numbers here.
std::size_t decimalPrefix(std::string_view s) {
    const auto at = charsOf(s);
    std::size_t j = 0;
    while (kSpaces(at(j))) ++j;
    if (at(j) == '+' || at(j) == '-') ++j;
    std::uint64_t digits = 0;
    const std::size_t whole = readDigits(at, j, digits);
    const std::size_t fraction = at(j) == '.' ? readDigits(at, ++j, digits) : 0;
    if (whole + fraction == 0) return 0;
    return exponentEnd<kAnyExponent>(at, j);
}

// A short number (see shortDecimalValue) at the very start of `s`, with
// nothing after it that could continue it.
std::optional<double> shortDecimal(std::string_view s) {
    const auto at = charsOf(s);
    std::size_t j = 0;
    std::uint64_t digits = 0;
    const std::size_t whole = readDigits(at, j, digits);
    const std::size_t fraction = whole > 0 && at(j) == '.' ? readDigits(at, ++j, digits) : 0;
    if (whole == 0 || whole + fraction > kShortDecimalDigits) return std::nullopt;
    if (at(j) == 'e' || at(j) == 'E' || at(j) == '.') return std::nullopt;
    return shortDecimalValue(digits, fraction);
}

// Where the conversion finds a number beyond the double range it may report
// that alone: the number is then above the largest double, INF, or below half
// the smallest, 0. Its order of magnitude, the power of ten of its first
// non-zero digit, tells which: 308 or more for the one (the largest double is
// 1.8E308), below -300 for the other. `number` has no blank and no sign.
double beyondRange(std::string_view number) {
    constexpr long long kFar = 1'000'000'000;  // beyond either limit; keeps the sums in range
    long long order = -1;                      // of the first non-zero digit, before the exponent
    bool found = false;
    std::size_t i = 0;
    for (; i < number.size() && kDigits(number[i]); ++i) {
        if (found) order = std::min(order + 1, kFar);
        else if (number[i] != '0') found = true, order = 0;
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; !found && i < number.size() && kDigits(number[i]); ++i) {
            if (number[i] != '0') found = true;
            else order = std::max(order - 1, -kFar);
        }
        while (i < number.size() && kDigits(number[i])) ++i;
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        for (; i < number.size() && kDigits(number[i]); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), kFar);
        if (negative) exponent = -exponent;
    }
    return order + exponent >= std::numeric_limits<double>::max_exponent10 ? HUGE_VAL : 0.0;
}

}  // namespace

// std::from_chars (floatchars.h) rounds as strtod does in the "C" locale,
// needs no copy of the text, and, unlike strtod, never follows the host's LC_NUMERIC: a program
// that embeds the evaluator and sets a locale with a decimal comma reads the
// same numbers.
double toNumber(std::string_view s) {
    if (const std::optional<double> exact = shortDecimal(s)) return *exact;
    const std::size_t n = decimalPrefix(s);
    if (n == 0) return 0.0;
    std::size_t start = 0;
    while (kSpaces(s[start])) ++start;
    const bool negative = s[start] == '-';
    if (s[start] == '+' || s[start] == '-') ++start;
    const std::string_view number = s.substr(start, n - start);
    double value = 0.0;
    const std::errc error = floatchars::readDouble(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) value = beyondRange(number);
    return negative ? -value : value;
}

namespace {

// The two forms of an operand. The negative-marker form "_2": the marker is
// taken off, and when no digit follows it only the part before the first "."
// is a number. The plain form: the operand as it is. The conversion reads the
// operand with ".0" appended; that never changes the number read, since the
// ".0" is reached only when the operand's number runs to its end, and then it
// adds a zero fraction or stops at a second "." or after an exponent.
struct Form {
    bool negative;
    std::string_view keywordText;  // what the keywords are matched against
    std::string_view numberText;   // what is read as a number
};

// operand -> '_' DIGITS ... | '_' ANY ... | ANY ...,
// where "_res", "_e..." and "_p..." are plain: their marker is the keyword's
Form formOf(std::string_view operand) {
    const bool negative = operand.starts_with(kMarker) && !operand.starts_with(kMarkedResWord) &&
                          !(operand.size() > 1 && kMarkedConstantLetters[static_cast<unsigned char>(operand[1])]);
    if (!negative) return {false, operand, operand};
    const std::string_view rest = operand.substr(1);
    if (!rest.empty() && kDigits(rest[0])) return {true, rest, rest};
    return {true, rest, rest.substr(0, rest.find('.'))};
}

// Whether a number's digits before its exponent hold anything but zeros.
bool hasNonZeroDigit(std::string_view number) {
    for (const char c : number) {
        if (c == 'e' || c == 'E') break;
        if (c >= '1' && c <= '9') return true;
    }
    return false;
}

// The number of an operand in the form f that holds no keyword.
double numberValue(const Form& f) {
    const double number = toNumber(f.numberText);
    return f.negative ? number * -1.0 : number;
}

}  // namespace

// operand -> KEYWORD ... | NUMBER ... (marker taken off by formOf)
double operandValue(std::string_view operand, double prev) {
    const Form f = formOf(operand);
    if (const Keyword* k = keywordAt(f.keywordText)) return keywordValue(*k, prev);
    return numberValue(f);
}

OperandReading readOperand(std::string_view operand, double prev) {
    const Form f = formOf(operand);
    const std::size_t marker = f.negative ? 1 : 0;
    if (const Keyword* k = keywordAt(f.keywordText))
        return {keywordValue(*k, prev), k->text.size() + marker, true, false, false};
    OperandReading r{numberValue(f), 0, false, false, false};
    const std::size_t number = decimalPrefix(f.numberText);
    r.readLength = number > 0 ? number + marker : 0;
    r.tooLarge = number > 0 && std::isinf(r.value);
    r.tooSmall = number > 0 && r.value == 0 && hasNonZeroDigit(f.numberText.substr(0, number));
    return r;
}

double noteOperand(std::string_view operand, double prev, OriginsView origins, Observer& observer) {
    const OperandReading r = readOperand(operand, prev);
    const std::size_t lead = operand.find_first_not_of(' ');
    if (lead == std::string_view::npos) return r.value;  // empty or blank: told by the caller, which sees around it
    const std::size_t end = operand.find_last_not_of(' ') + 1;  // blanks after a number are no surprise
    // The columns typed from the operand's first character that is no blank
    // to its last; `read` of its characters, as bytes typed.
    const auto tell = [&](NoteKind kind, std::size_t read) {
        const std::size_t readBytes = read > lead ? origins[read] - origins[lead] : 0;
        observer.note({kind, origins[lead], {}, readBytes, r.value, origins[end - 1] + 1});
    };
    if (r.tooLarge) tell(NoteKind::tooLarge, 0);
    if (r.tooSmall) tell(NoteKind::tooSmall, 0);
    if (r.readLength == 0) tell(NoteKind::notANumber, 0);
    else if (r.readLength < end) tell(NoteKind::partlyRead, r.readLength);
    return r.value;
}

}  // namespace tvx
