// Tolvanex expression evaluator: one line of text and the previous result in,
// one double out. No line is refused; one whose brackets can never be matched
// yields a not-a-number.
#pragma once

#include <string>
#include <string_view>

#include "evaluator/observer.h"

// The programs may take these from the shared library, which exports them
// for them alone (version node TOLVANEX_PRIVATE); nothing else of the
// evaluator leaves it.
#if defined(_WIN32)
#define TVX_EVALUATOR_API
#else
#define TVX_EVALUATOR_API __attribute__((visibility("default")))
#endif

namespace tvx {

// The whole language. Rewrites *text into its normalised form; prev is "res".
TVX_EVALUATOR_API double evalArith(std::string* text, double prev);

// The value alone, as evalArith gives it, without rewriting a copy of the line.
TVX_EVALUATOR_API double evalLine(std::string_view line, double prev);

// The same, telling `observer` (if any) where the reading may surprise a person.
TVX_EVALUATOR_API double evalArith(std::string* text, double prev, Observer* observer);

// A bracket-free text. Appends the final "=" to *text and drops square brackets.
TVX_EVALUATOR_API double evalFlat(std::string* text, double prev);
TVX_EVALUATOR_API double evalFlat(std::string* text, double prev, Observer* observer);

// Whether the line may read "res": false only where its value, its notes and
// its rewritten text are the same whatever "res" holds.
TVX_EVALUATOR_API bool mayReadRes(std::string_view line);

}  // namespace tvx
