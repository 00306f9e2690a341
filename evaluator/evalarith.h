// The general way: a line normalised, its brackets labelled, and the text
// walked into groups, names and operand texts (evalarith.cpp). The one pass
// is onepass.h; the choice of way for a whole line is evaluator.cpp's.
#pragma once

#include <optional>
#include <string>

#include "evaluator/observer.h"

namespace tvx {

// Normalises, labels and walks a text of its own; empty when its brackets
// never resolve. With an observer, `origins` holds the column of each of its
// characters and follows the rewriting.
std::optional<double> evalGeneral(std::string* text, double prev, Observer* observer, Origins* origins);

}  // namespace tvx
