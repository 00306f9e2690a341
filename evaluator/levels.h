// Nesting levels of a normalised text: every "(" and ")" gets a level number,
// every other character 0, and each bracket knows the next position with its
// level (for a "(", the ")" that ends its group).
#pragma once

#include <string_view>
#include <vector>

namespace tvx {

inline constexpr int kNoEnd = -1;

class Levels {
public:
    // Labels `text`; false when the search for some ")" would never finish.
    // The vectors are reused from call to call.
    bool label(std::string_view text);

    int level(std::size_t p) const { return parent_[p]; }
    int next(std::size_t p) const { return next_[p]; }

private:
    struct Level {
        int first = kNoEnd, last = kNoEnd, count = 0;
    };

    void addBracket(int p, int level);
    void listZeros(int p);
    int total(int level) const;
    int countFrom(int level, int from, int& second) const;
    bool close(int p, int& level);

    std::vector<int> parent_;
    std::vector<int> next_;
    std::vector<Level> levels_;  // by level number; entry 0 unused
    std::vector<int> zeroAt_;    // level-0 positions in order, once listed
    bool zeroListed_ = false;
    int current_ = 0;
};

}  // namespace tvx
