// Flat scanning: a bracket-free text is cut into operands at its operator
// characters, each operand becomes a double, and the lists are reduced.
#pragma once

#include <string>
#include <string_view>

#include "evaluator/observer.h"

namespace tvx {

// Makes a text ready for flat scanning as evalFlat takes it: "=" after it
// unless it ends with one, then its square brackets deleted; the character
// that moves into a deleted bracket's place is passed over, so of two
// adjacent brackets only the first goes. `origins`, where kept, follow.
void prepareFlat(std::string& text, Origins* origins);

// The value of a text with no square brackets, cut at its first NUL and
// ended with "=" unless it ends with one. With an observer, tells it of the
// operands it reads; `origins` holds the column as typed of every character
// of *text (the last stands for the "=" added).
double flatValue(std::string* text, double prev, Observer* observer, OriginsView origins);

// The value of a bracket-free group of a normalised text, without an
// observer: the one pass reads it where it can, flat scanning a copy in
// `text` where it cannot.
double flatGroupValue(std::string_view group, double prev, std::string& text);

}  // namespace tvx
