// A normalised text with its level labels, and the counts that tell in constant
// time whether a nested call on one of its groups would change anything.
#pragma once

#include <string_view>
#include <vector>

#include "levels.h"

namespace tvx {

class Material {
public:
    // Labels a normalised text; false when the level search would never finish.
    bool label(std::string_view normalised);

    std::string_view text;
    Levels levels;

    // Whether text[begin, end) holds a "(" or a ")".
    bool holdsBrackets(std::size_t begin, std::size_t end) const {
        return bracketsBefore_[end] - bracketsBefore_[begin] > 0;
    }

    // Whether a nested call on the group text between the "(" at `open` and its
    // ")" at `close` would find the group text unchanged by normalisation (but
    // for the appended "+(0)") and label it as this text does, less the group's
    // level. Then the nested call can walk this text in place.
    bool nestsUnchanged(std::size_t open, std::size_t close) const;

private:
    bool normalisesUnchanged(std::size_t begin, std::size_t end) const;
    int lowestBracketLevel(std::size_t begin, std::size_t end) const;

    std::vector<int> bracketsBefore_;    // per position: brackets before it
    // Built when first asked: per position, the positions before it where some
    // insertion pass's condition holds; the lowest bracket level over every
    // run of 2^k positions.
    mutable std::vector<int> insertionsBefore_;
    mutable std::vector<int> lowest_;    // the rows one after the other
    mutable std::vector<std::size_t> rowStart_;
};

}  // namespace tvx
