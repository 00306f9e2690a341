// The evaluator written the plain way, step by step as the procedure reads:
// every insertion pass rescans from the start, every ")" counts labels over the
// whole text, every call copies its texts. Slow on purpose; the fast evaluator
// must agree with it on every input, bit for bit and character for character.
#pragma once

#include <optional>
#include <string>

namespace ref {

// As tvx::evalArith; a line the procedure would never finish gives NaN.
double evalArith(std::string& text, double prev);
double evalFlat(std::string& text, double prev);
void normArith(std::string& text);

}  // namespace ref
