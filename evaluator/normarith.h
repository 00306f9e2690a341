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

// Rewrites *text into the one notation and appends kAppendedGroup. With
// `origins` (one column per character of *text), keeps them beside the
// text as it grows, and tells `observer` of products it reads into the text.
void normArith(std::string* text, Origins* origins = nullptr, Observer* observer = nullptr);

}  // namespace tvx
