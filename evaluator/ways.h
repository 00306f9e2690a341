// The two ways of reading a line meet here: the general way (evalarith.cpp),
// and the choice of way for the bracket-free groups it meets (evaluator.cpp).
// The one pass is onepass.h; the choice for a whole line is evaluator.cpp's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "evaluator/observer.h"

namespace tvx {

// Normalises, labels and walks a text of its own; empty when its brackets
// never resolve. With an observer, `origins` holds the column of each of its
// characters and follows the rewriting.
std::optional<double> evalGeneral(std::string* text, double prev, Observer* observer, Origins* origins);

// The value of a bracket-free group of a normalised text: the one pass reads
// it where it can, flat scanning a copy in `text` where it cannot.
double flatGroupValue(std::string_view group, double prev, std::string& text);

}  // namespace tvx
