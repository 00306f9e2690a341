// Random lines for the tests that compare the evaluator with its definition.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace tvxtest {

// The longest line the programs hand to the evaluator (their kMaxLine, which
// the console tests hold this to); the evaluator itself refuses no line.
inline constexpr std::size_t kLongestLine = 1999;

// Nests of groups, long ones among them, with names, constants and markers
// at the groups' edges, where the in-place walk draws its lines.
std::string randomNest(std::mt19937& rng, int depth = 0);

// Lines in the usual notation, pieces side by side and across brackets, with
// a few pieces that the finer rules read otherwise: most take the one pass,
// and the rest lie just beside it.
std::string usualLine(std::mt19937& rng);

}  // namespace tvxtest
