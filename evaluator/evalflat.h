// Flat scanning with notes, for the walk's bracket-free texts.
#pragma once

#include <string>

#include "evaluator/observer.h"

namespace tvx {

// evalFlat that tells `observer` of the operands it reads; `columns` holds
// the column of every character of *text as typed.
double evalFlatNoted(std::string* text, double prev, Observer& observer, const std::size_t* columns);

}  // namespace tvx
