// One operand text turned into its value: a decimal number, the constants
// "pi" and "e", "res", each with or without the negative marker "_".
#pragma once

#include <string_view>

#include "evaluator/notation.h"
#include "evaluator/observer.h"

namespace tvx {

// The value of one operand text (no operator character, no "=", no square
// bracket); text that is no number counts as 0. `prev` is "res".
double operandValue(std::string_view operand, double prev);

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
// not have meant what it reads; `origins` holds the column as typed of each
// of its characters.
double noteOperand(std::string_view operand, double prev, OriginsView origins, Observer& observer);

}  // namespace tvx
