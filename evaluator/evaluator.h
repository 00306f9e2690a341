// Tolvanex expression evaluator: one line of text and the previous result in,
// one double out. No line is refused; one whose brackets can never be matched
// yields a not-a-number.
#pragma once

#include <string>

namespace tvx {

// The whole language. Rewrites *text into its normalised form; prev is "res".
double evalArith(std::string* text, double prev);

// A bracket-free text. Appends the final "=" to *text and drops square brackets.
double evalFlat(std::string* text, double prev);

}  // namespace tvx
