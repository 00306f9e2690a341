// Input normalisation: one notation for the rest of the evaluator (round
// brackets, explicit "*", "_" after "^") and the appended group "+(0)".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "evaluator/observer.h"

namespace tvx {

// The group every normalised text ends with; the walk ends on it.
inline constexpr std::string_view kAppendedGroup = "+(0)";

// How far the condition of an insertion pass at position i reads: from
// i - kLookBehind to i + kLookAhead. Resuming a pass after an insertion and
// walking a group in place both rest on these bounds.
inline constexpr std::ptrdiff_t kLookBehind = 2;
inline constexpr std::ptrdiff_t kLookAhead = 3;

// Rewrites *text into the one notation and appends kAppendedGroup. With
// `origins` (one column per character of *text), keeps them beside the
// text as it grows, and tells `observer` of products it reads into the text.
void normArith(std::string* text, Origins* origins = nullptr, Observer* observer = nullptr);

// Whether the condition of some insertion pass holds at position i of `text`,
// which the passes see with the positions outside it as they always do.
bool insertionAt(std::string_view text, std::ptrdiff_t i);

// Whether any pass's condition may hold at a position with these neighbours
// (NUL for a position outside the text): false rules insertionAt out.
bool mayInsertAt(char before, char here, char after);

}  // namespace tvx
