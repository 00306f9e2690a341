// The n-th "(" gets level n; a ")" gets the level that counting labels finds.
// Counting "the positions labelled L from s on" needs only the first two of
// them, so each level keeps its positions as a list in text order instead of
// passes over the text. Level 0 (every other character) is listed only once a
// search first comes down to it, which balanced text never does.
//
// While a group's "(" at level L has no partner, no ")" gets a level below L:
// a search that comes down to L finds exactly one label there and ends. So
// every bracket inside a group has a level above the group's.
#include "evaluator/levels.h"

#include <algorithm>

namespace tvx {

// text -> { '(' | ')' | CHAR }: "(" opens a level, ")" closes the level that
// counting finds; false at a ")" whose search never ends
bool Levels::label(std::string_view text) {
    parent_.assign(text.size(), 0);
    next_.assign(text.size(), kNoPos);
    levels_.assign(1, Level{});
    zeroAt_.clear();
    zeroListed_ = false;
    current_ = 0;
    for (std::size_t p = 0; p < text.size(); ++p) {
        if (text[p] == '(') {
            current_ = static_cast<int>(levels_.size());
            levels_.push_back({});
            addBracket(p, current_);
        } else if (text[p] == ')') {
            if (!close(p, current_)) {
                failedAt_ = p;
                return false;
            }
            if (current_ > 0) addBracket(p, current_);
            else if (zeroListed_) zeroAt_.push_back(p);
        } else if (zeroListed_) {
            zeroAt_.push_back(p);
        }
    }
    return true;
}

void Levels::addBracket(std::size_t p, int level) {
    parent_[p] = level;
    Level& l = levels_[static_cast<std::size_t>(level)];
    if (l.last == kNoPos) l.first = p;
    else next_[l.last] = p;
    l.last = p;
    ++l.count;
}

// Lists the level-0 positions before p, the first time they are counted.
void Levels::listZeros(std::size_t p) {
    if (zeroListed_) return;
    for (std::size_t k = 0; k < p; ++k) {
        if (parent_[k] == 0) zeroAt_.push_back(k);
    }
    zeroListed_ = true;
}

std::size_t Levels::total(int level) const {
    return level == 0 ? zeroAt_.size() : static_cast<std::size_t>(levels_[static_cast<std::size_t>(level)].count);
}

// How many positions at or after `from` carry `level` (0, 1, or 2 for "two or
// more"), and where the second of them stands.
int Levels::countFrom(int level, std::size_t from, std::size_t& second) const {
    if (level == 0) {
        const auto k =
            static_cast<std::size_t>(std::lower_bound(zeroAt_.begin(), zeroAt_.end(), from) - zeroAt_.begin());
        const std::size_t left = zeroAt_.size() - k;
        if (left >= 2) second = zeroAt_[k + 1];
        return static_cast<int>(std::min<std::size_t>(left, 2));
    }
    std::size_t p = levels_[static_cast<std::size_t>(level)].first;
    while (p != kNoPos && p < from) p = next_[p];
    if (p == kNoPos) return 0;
    const std::size_t after = next_[p];
    if (after == kNoPos) return 1;
    second = after;
    return 2;
}

// The level of the ")" at p, starting from the current level. First pass:
// counting level L from position `from` on, the second label found steps the
// level down and counting goes on after it. Later passes start over whenever
// the count reaches 2, so only a level's total matters: two or more step down,
// exactly one ends the search, none repeats the same pass for ever. Below
// level 0 nothing is ever counted.
bool Levels::close(std::size_t p, int& level) {
    std::size_t from = 0;
    for (; level >= 0; --level) {
        if (level == 0) listZeros(p);
        std::size_t second = 0;
        const int found = countFrom(level, from, second);
        if (found == 1) return true;
        if (found == 0) break;
        from = second + 1;
    }
    for (; level >= 0; --level) {
        if (level == 0) listZeros(p);
        const std::size_t labelled = total(level);
        if (labelled == 1) return true;
        if (labelled == 0) return false;
    }
    return false;
}

}  // namespace tvx
