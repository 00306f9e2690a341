// A set of characters, tested with one table lookup, and the sets that more
// than one stage of the evaluator reads.
#pragma once

#include <array>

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

private:
    std::array<bool, 256> in_{};  // NUL is never a member
};

inline constexpr CharSet kDigits("0123456789");

// A "-" directly after one of these letters belongs to the operand ("1E-5"):
// the sweep writes "-" for "_" after them, and the walk and flat scanning
// keep the pair in one operand.
inline constexpr CharSet kLetterMinus("EBOH");

}  // namespace tvx
