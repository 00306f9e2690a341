// Why a nested call may walk the enclosing text in place, for the group text
// C between a "(" at level L and its ")":
// - Normalisation. The enclosing text is normalised, so the character sweep
//   finds nothing in C. Every insertion pass needs a certain pair of adjacent
//   characters (normarith.cpp), no such pair involves the appended "+(0)" or
//   the first and last characters of C alone, and insertions never make new
//   ones. With no such pair inside C, the nested call's text is C + "+(0)".
// - Levels. Every "(" of C comes after the group's "(", so its level is above
//   L, and the nested call numbers it less L. If every ")" of C got a level
//   above L here, its search met only levels above L, whose labels all lie in
//   C: the nested search counts the same positions and ends on the same level,
//   less L. The appended "(0)" gets the next new level in both.
#include "material.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "normarith.h"

namespace tvx {

bool Material::label(std::string_view normalised) {
    text = normalised;
    lowest_.clear();
    if (!levels.label(text)) return false;
    const std::size_t n = text.size();
    bracketsBefore_.resize(n + 1);
    bracketsBefore_[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        bracketsBefore_[i + 1] = bracketsBefore_[i] + (text[i] == '(' || text[i] == ')' ? 1 : 0);
    }
    insertionsBefore_.clear();
    return true;
}

bool Material::nestsUnchanged(std::size_t open, std::size_t close) const {
    if (insertionsBefore_.empty()) {
        const std::size_t n = text.size();
        insertionsBefore_.assign(n + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const bool insertion = i + 1 < n && pairMayInsert(text[i], text[i + 1]);
            insertionsBefore_[i + 1] = insertionsBefore_[i] + (insertion ? 1 : 0);
        }
    }
    // Pairs (j, j + 1) with both characters in C: j from open + 1 to close - 2.
    if (close >= open + 3 && insertionsBefore_[close - 1] - insertionsBefore_[open + 1] > 0) return false;
    return lowestBracketLevel(open + 1, close) > levels.level(open);
}

int Material::lowestBracketLevel(std::size_t begin, std::size_t end) const {
    constexpr int kNone = std::numeric_limits<int>::max();
    const auto levelAt = [&](std::size_t i) { return text[i] == '(' || text[i] == ')' ? levels.level(i) : kNone; };
    constexpr std::size_t kScanned = 64;  // shorter ranges are read directly
    if (end - begin <= kScanned) {
        int lowest = kNone;
        for (std::size_t i = begin; i < end; ++i) lowest = std::min(lowest, levelAt(i));
        return lowest;
    }
    // Row k holds, for every i, the lowest level of positions i .. i + 2^k - 1.
    const std::size_t n = text.size();
    if (lowest_.empty()) {
        rowStart_.assign(1, 0);
        for (std::size_t i = 0; i < n; ++i) lowest_.push_back(levelAt(i));
        for (std::size_t span = 1; 2 * span <= n; span *= 2) {
            const std::size_t below = rowStart_.back();
            rowStart_.push_back(lowest_.size());
            for (std::size_t i = 0; i + 2 * span <= n; ++i) {
                lowest_.push_back(std::min(lowest_[below + i], lowest_[below + i + span]));
            }
        }
    }
    const auto k = static_cast<std::size_t>(std::bit_width(end - begin) - 1);
    const std::size_t row = rowStart_[k];
    return std::min(lowest_[row + begin], lowest_[row + end - (std::size_t{1} << k)]);
}

}  // namespace tvx
