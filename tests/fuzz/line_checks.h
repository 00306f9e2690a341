// The invariants that fuzz_lines checks on any input, shared with the corpus
// test so that both report the same failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tvxfuzz {

// Runs the input's lines through the evaluator and the whole input through the
// calculator's loop; the first invariant that fails, or an empty text.
std::string brokenInvariant(const std::uint8_t* data, std::size_t size);

}  // namespace tvxfuzz
