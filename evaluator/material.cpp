// Why a nested call may walk the enclosing text in place, for the group text
// C between a "(" at level L and its ")":
// - Normalisation. The enclosing text is normalised, so the character sweep
//   finds nothing in C. If no pass's condition holds anywhere in C + "+(0)",
//   the first pass inserts nothing, the second sees the same text, and so on:
//   the nested call's text is C + "+(0)". A condition reads two characters
//   before its position and three after, so away from the ends of C it holds
//   in C just where it holds in this text; near the ends it is tested on the
//   nested call's own characters.
// - Levels. Every "(" of C comes after the group's "(", so its level is above
//   L, and the nested call numbers it less L. If every ")" of C got a level
//   above L here, its search met only levels above L, whose labels all lie in
//   C: the nested search counts the same positions and ends on the same level,
//   less L. The appended "(0)" gets the next new level in both.
#include "material.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <string>
#include <string_view>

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
    return normalisesUnchanged(open + 1, close) && lowestBracketLevel(open + 1, close) > levels.level(open);
}

// Whether normalising text[begin, end) gives it back with "+(0)" appended.
bool Material::normalisesUnchanged(std::size_t begin, std::size_t end) const {
    constexpr std::string_view kAppended = "+(0)";
    constexpr std::size_t kShort = 16, kEdge = 8;
    const std::size_t length = end - begin;
    auto noneFrom = [](std::string_view window, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (insertionAt(window, static_cast<std::ptrdiff_t>(i))) return false;
        }
        return true;
    };
    if (length <= kShort) {
        std::array<char, kShort + kAppended.size()> nested{};
        std::copy_n(text.data() + begin, length, nested.data());
        std::copy(kAppended.begin(), kAppended.end(), nested.data() + length);
        const std::size_t size = length + kAppended.size();
        return noneFrom(std::string_view(nested.data(), size), 0, size);
    }
    if (insertionsBefore_.empty()) {
        insertionsBefore_.assign(text.size() + 1, 0);
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n; ++i) {
            const char before = i > 0 ? text[i - 1] : '\0', after = i + 1 < n ? text[i + 1] : '\0';
            const bool holds = mayInsertAt(before, text[i], after) && insertionAt(text, static_cast<std::ptrdiff_t>(i));
            insertionsBefore_[i + 1] = insertionsBefore_[i] + (holds ? 1 : 0);
        }
    }
    // Positions 2 .. length - 4 of the nested text read only characters of C.
    if (insertionsBefore_[end - 3] - insertionsBefore_[begin + 2] > 0) return false;
    std::array<char, kEdge + kAppended.size()> tail{};
    std::copy_n(text.data() + end - kEdge, kEdge, tail.data());
    std::copy(kAppended.begin(), kAppended.end(), tail.data() + kEdge);
    return noneFrom(text.substr(begin, kEdge), 0, 2) &&
           noneFrom(std::string_view(tail.data(), tail.size()), kEdge - 3, tail.size());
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
