// One operand text turned into its value: a decimal number, the constants
// "pi" and "e", "res", each with or without the negative marker "_".
#pragma once

#include <string_view>

namespace tvx {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kE = 2.718281828459045;

// The value of one operand text (no operator character, no "=", no square
// bracket); text that is no number counts as 0. `prev` is "res".
double operandValue(std::string_view operand, double prev);

}  // namespace tvx
