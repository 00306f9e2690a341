// A normalised text with its level labels, and what tells whether a nested
// call on one of its groups would change anything.
#pragma once

#include <string_view>
#include <vector>

#include "evaluator/levels.h"

namespace tvx {

class LabelledText {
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
    // for the appended group) and label it as this text does, less the group's
    // level. Then the nested call can walk this text in place.
    bool nestsUnchanged(std::size_t open, std::size_t close) const;

    // Group texts of at most this many characters are tested on a copy of their
    // own; longer ones by counts over this text and two small edge windows.
    static constexpr std::size_t kCopiedGroup = 16;
    static constexpr std::size_t kEdgeWindow = 8;

private:
    std::vector<int> bracketsBefore_;  // per position: brackets before it
    // Built when first asked: per position, the positions before it where some
    // insertion pass's condition holds.
    mutable std::vector<int> insertionsBefore_;
};

}  // namespace tvx
