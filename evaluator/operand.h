// One operand text turned into its value: a decimal number, the constants
// "pi" and "e", "res", each with or without the negative marker "_".
#pragma once

#include <cstdint>
#include <string_view>

#include "evaluator/observer.h"

namespace tvx {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kE = 2.718281828459045;

// The value of one operand text (no operator character, no "=", no square
// bracket); text that is no number counts as 0. `prev` is "res".
double operandValue(std::string_view operand, double prev);

// A number of at most 15 digits, with or without a fraction and not followed
// by an exponent, is m / 10^k with m and 10^k both exact doubles: the one
// rounding of that division is the correctly rounded value strtod gives.
inline constexpr std::size_t kShortDecimalDigits = 15;
inline double shortDecimalValue(std::uint64_t digits, std::size_t fractionDigits) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Below 2^53, so the signed conversion is exact, and one instruction.
    const double m = static_cast<double>(static_cast<std::int64_t>(digits));
    return fractionDigits == 0 ? m : m / kPowersOfTen[fractionDigits];
}

// The leading number of a text as strtod reads it in the "C" locale; 0 when
// there is none.
double toNumber(std::string_view text);

// How operandValue reads an operand text, for notes that explain it.
struct OperandReading {
    double value;            // operandValue's own result
    std::size_t readLength;  // characters that make the number or keyword
    bool keyword;            // pi, e or res
    bool tooLarge;           // a number beyond the double range
    bool tooSmall;           // a number that is not 0 read as 0
};
OperandReading readOperand(std::string_view operand, double prev);

// The value of an operand text, with a note to `observer` where a person may
// not have meant what it reads; `columns` holds the column as typed of each
// of its characters.
double noteOperand(std::string_view operand, double prev, const std::size_t* columns, Observer& observer);

}  // namespace tvx
