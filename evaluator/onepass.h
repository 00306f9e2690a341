// Lines in the usual notation are evaluated in one pass over the text as typed,
// with the result the general way gives: numbers, + - * / ^ x, all brackets,
// "_", pi, e, res, products written side by side and the usual names before
// a group (kOnePassNames). Lines whose reading depends on the finer rules take the general way.
#pragma once

#include <optional>
#include <string_view>

namespace tvx {

// The value of a line as evalArith gives it; empty for a line the one pass
// leaves to the general way.
std::optional<double> evalOnePass(std::string_view line, double prev);

// The same for a text as evalFlat evaluates it: numbers, pi, e, res, "_" and
// the five operators, nothing side by side.
std::optional<double> evalOnePassFlat(std::string_view text, double prev);

}  // namespace tvx
