// Nesting levels of a normalised text: every "(" and ")" gets a level number,
// every other character 0, and each bracket knows the next position with its
// level (for a "(", the ")" that ends its group).
#pragma once

#include <string_view>
#include <vector>

#include "evaluator/workingtext.h"

namespace tvx {

class Levels {
public:
    // Labels `text`; false when the search for some ")" would never finish.
    // The vectors are reused from call to call.
    bool label(std::string_view text);

    int level(std::size_t p) const { return parent_[p]; }
    // The next position with the same level as bracket p, or kNoPos.
    std::size_t next(std::size_t p) const { return next_[p]; }
    // After label() gave false: the ")" whose search would never finish.
    std::size_t failedAt() const { return failedAt_; }

private:
    struct Level {
        std::size_t first = kNoPos, last = kNoPos;
        int count = 0;
    };

    void addBracket(std::size_t p, int level);
    void listZeros(std::size_t p);
    std::size_t total(int level) const;
    int countFrom(int level, std::size_t from, std::size_t& second) const;
    bool close(std::size_t p, int& level);

    std::vector<int> parent_;
    std::vector<std::size_t> next_;
    std::vector<Level> levels_;        // by level number; entry 0 unused
    std::vector<std::size_t> zeroAt_;  // level-0 positions in order, once listed
    bool zeroListed_ = false;
    int current_ = 0;
    std::size_t failedAt_ = kNoPos;
};

}  // namespace tvx
