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
    bracketsBefore_.assign(n + 1, 0);
    insertionsBefore_.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const bool bracket = text[i] == '(' || text[i] == ')';
        const bool insertion = i + 1 < n && pairMayInsert(text[i], text[i + 1]);
        bracketsBefore_[i + 1] = bracketsBefore_[i] + (bracket ? 1 : 0);
        insertionsBefore_[i + 1] = insertionsBefore_[i] + (insertion ? 1 : 0);
    }
    return true;
}

bool Material::nestsUnchanged(std::size_t open, std::size_t close) const {
    // Pairs (j, j + 1) with both characters in C: j from open + 1 to close - 2.
    if (close >= open + 3 && insertionsBefore_[close - 1] - insertionsBefore_[open + 1] > 0) return false;
    return lowestBracketLevel(open + 1, close) > levels.level(open);
}

int Material::lowestBracketLevel(std::size_t begin, std::size_t end) const {
    constexpr int kNone = std::numeric_limits<int>::max();
    if (begin >= end) return kNone;
    if (lowest_.empty()) {
        const std::size_t n = text.size();
        lowest_.emplace_back(n);
        for (std::size_t i = 0; i < n; ++i) {
            lowest_[0][i] = text[i] == '(' || text[i] == ')' ? levels.level(i) : kNone;
        }
        for (std::size_t span = 1; 2 * span <= n; span *= 2) {
            const std::vector<int>& below = lowest_.back();
            std::vector<int> row(n - 2 * span + 1);
            for (std::size_t i = 0; i < row.size(); ++i) row[i] = std::min(below[i], below[i + span]);
            lowest_.push_back(std::move(row));
        }
    }
    const auto k = static_cast<std::size_t>(std::bit_width(end - begin) - 1);
    return std::min(lowest_[k][begin], lowest_[k][end - (std::size_t{1} << k)]);
}

}  // namespace tvx
