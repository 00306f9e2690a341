// One operand text turned into its value: a decimal number, the constants
// "pi" and "e", "res", each with or without the negative marker "_".
#pragma once

#include <string_view>

#include "evaluator/observer.h"

namespace tvx {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kE = 2.718281828459045;

// The value of one operand text (no operator character, no "=", no square
// bracket); text that is no number counts as 0. `prev` is "res".
double operandValue(std::string_view operand, double prev);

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
// not have meant what it reads; `column` is where the text begins as typed.
double noteOperand(std::string_view operand, double prev, std::size_t column, Observer& observer);

}  // namespace tvx
