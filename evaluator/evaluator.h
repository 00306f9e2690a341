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

// How a line is read: `observer`, if any, is told where the reading may
// surprise a person; `flat` reads it as a bracket-free text, as evalFlat does.
struct Reading {
    Observer* observer = nullptr;
    bool flat = false;
};

// The value of a line; prev is "res". The whole language, or with `flat`
// the bracket-free reading. The first is the second with the Reading's
// defaults, spelt out for the programs' usual call.
TVX_EVALUATOR_API double evalLine(std::string_view line, double prev);
TVX_EVALUATOR_API double evalLine(std::string_view line, double prev, Reading reading);

// The value, and in `rewritten` the line as the evaluator rewrites it into
// its normalised form (whatever `rewritten` held before is replaced).
TVX_EVALUATOR_API double evalArith(std::string_view line, double prev, std::string& rewritten,
                                   Observer* observer = nullptr);

// The same for a bracket-free text: `rewritten` is the text cut at its first
// NUL, with the final "=" appended and square brackets dropped.
TVX_EVALUATOR_API double evalFlat(std::string_view text, double prev, std::string& rewritten,
                                  Observer* observer = nullptr);

// Whether the line may read "res": false only where its value, its notes and
// its rewritten text are the same whatever "res" holds.
TVX_EVALUATOR_API bool mayReadRes(std::string_view line);

}  // namespace tvx
