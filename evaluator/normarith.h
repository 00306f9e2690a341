// What the rest of the evaluator needs to know of normalisation's passes.
#pragma once

#include <cstddef>
#include <string_view>

namespace tvx {

// Whether the condition of some insertion pass holds at position i of `text`,
// which the passes see with the positions outside it as they always do.
bool insertionAt(std::string_view text, std::ptrdiff_t i);

}  // namespace tvx
