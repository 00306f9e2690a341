// One operand's value, as flat scanning converts it, for the parts of the
// evaluator that meet operands without a whole flat text around them.
#pragma once

#include <string_view>

namespace tvx {

// The value evalFlat gives a text that is one operand: no operator character,
// no "=" and no square bracket.
double flatOperandValue(std::string_view operand, double prev);

}  // namespace tvx
