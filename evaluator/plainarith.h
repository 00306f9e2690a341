// Lines of plain arithmetic (decimal numbers, + - * /, round brackets) are
// evaluated in one pass, with the result the full evaluator would give.
#pragma once

#include <optional>
#include <string_view>

namespace tvx {

// Lines nested deeper than this take the general way.
inline constexpr int kPlainDeepest = 32;

// The value of a plain-arithmetic line; empty for any other line, and where
// the result is a not-a-number (whose sign depends on the order of operands).
std::optional<double> evalPlainArith(std::string_view text);

// The same for a bracket-free text as evalFlat evaluates it.
std::optional<double> evalPlainFlat(std::string_view text);

}  // namespace tvx
