// What the rest of the evaluator needs to know of normalisation's passes.
#pragma once

namespace tvx {

// Whether the adjacent characters a, b can start the condition of any
// insertion pass. No insertion ever makes such a pair.
bool pairMayInsert(char a, char b);

}  // namespace tvx
