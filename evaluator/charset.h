// A set of characters, tested with one table lookup.
#pragma once

#include <array>
#include <cstddef>

namespace tvx {

class CharSet {
public:
    consteval explicit CharSet(const char* members) {
        for (; *members != '\0'; ++members) in_[static_cast<unsigned char>(*members)] = true;
    }
    constexpr bool operator()(char c) const { return in_[static_cast<unsigned char>(c)]; }
    // Every character but these, NUL included.
    constexpr CharSet complement() const {
        CharSet others = *this;
        for (bool& member : others.in_) member = !member;
        return others;
    }

    // The members of either set.
    constexpr CharSet operator|(const CharSet& other) const {
        CharSet both = *this;
        for (std::size_t c = 0; c < both.in_.size(); ++c) both.in_[c] = in_[c] || other.in_[c];
        return both;
    }

private:
    std::array<bool, 256> in_{};  // NUL is never a member
};

}  // namespace tvx
