// What the rest of the evaluator needs to know of normalisation's passes.
#pragma once

#include <cstddef>
#include <string_view>

namespace tvx {

// Whether the condition of some insertion pass holds at position i of `text`,
// which the passes see with the positions outside it as they always do.
bool insertionAt(std::string_view text, std::ptrdiff_t i);

// Whether any pass's condition may hold at a position with these neighbours
// (NUL for a position outside the text): false rules insertionAt out.
bool mayInsertAt(char before, char here, char after);

}  // namespace tvx
