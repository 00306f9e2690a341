// The rules both ways read: the names of the one pass, the sweep and the
// number scanner's parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "evaluator/notation.h"

namespace {

// Every name is found, and nothing else: not a name one letter longer or
// shorter, not its letters in another order.
TEST(Notation, OnePassNamesExactly) {
    for (const std::string_view name : tvx::kOnePassNames) {
        EXPECT_TRUE(tvx::isOnePassName(name)) << name;
        const std::string longer = std::string(name) + "x", shorter(name.substr(1));
        EXPECT_FALSE(tvx::isOnePassName(longer)) << longer;
        // Without their first letter, "asin", "acos" and "atan" leave "sin", "cos" and "tan",
        // which are names themselves; what is left of the others must not be one.
        EXPECT_EQ(tvx::isOnePassName(shorter), name == "asin" || name == "acos" || name == "atan") << shorter;
        const std::string reversed(name.rbegin(), name.rend());
        // A name that reads the same backwards would be looked up as itself and found, so it is
        // left out.
        if (reversed != name) {
            EXPECT_FALSE(tvx::isOnePassName(reversed)) << reversed;
        }
    }
    // Near misses: names with one letter too many, and words that look like functions or constants
    // but do not belong to this list.
    for (const char* other : {"", "s", "a", "sinhh", "asinh", "acosh", "atanh", "exp", "abs", "lb", "e", "pi"}) {
        EXPECT_FALSE(tvx::isOnePassName(other)) << other;
    }
}

TEST(Notation, SweepOfEachCharacter) {
    // The sweep takes the preceding character through a callable, not as a value; this wraps a
    // fixed character in one.
    const auto after = [](char before) { return [before] { return before; }; };
    EXPECT_EQ(tvx::swept('x', after('2')), '*');
    EXPECT_EQ(tvx::swept('[', after('\0')), '(');
    EXPECT_EQ(tvx::swept('}', after('1')), ')');
    // The minus turns into the marker after "^" but stays after a digit. The other way round, "_"
    // turns into a minus after "E" but not after "e", and sweptOutsideLetterMinus leaves it alone
    // even after "E".
    EXPECT_EQ(tvx::swept('-', after('^')), '_');
    EXPECT_EQ(tvx::swept('-', after('2')), '-');
    EXPECT_EQ(tvx::swept('_', after('E')), '-');
    EXPECT_EQ(tvx::swept('_', after('e')), '_');
    EXPECT_EQ(tvx::sweptOutsideLetterMinus('_', after('E')), '_');
    EXPECT_EQ(tvx::swept('X', after('2')), 'X');
}

struct Scan {
    const char* text;
    std::size_t digits;   // what readDigits reads from 0
    std::size_t anyEnd;   // exponentEnd<kAnyExponent> at `at`
    std::size_t lineEnd;  // exponentEnd<kLineExponent> at `at`
    std::size_t at;
};

TEST(Notation, NumberScannerParts) {
    // The line exponent is the narrower form: from index 2 of "12e5" the general one ends at 4,
    // while the line's stays at 2 because it takes no small "e"; it refuses the "+" of "1E+5" too.
    // An "E" without digits after it, as in "1E-", is no exponent for either, and the end is then
    // the start.
    const Scan cases[] = {
        {"123", 3, 3, 3, 3}, {"12E5", 2, 4, 4, 2}, {"12e5", 2, 4, 2, 2}, {"1E-5", 1, 4, 4, 1}, {"1E+5", 1, 4, 1, 1},
        {"1E", 1, 1, 1, 1},  {"1E-", 1, 1, 1, 1},  {"1e+", 1, 1, 1, 1},  {".5", 0, 0, 0, 0},   {"007x", 3, 3, 3, 3},
    };
    for (const Scan& c : cases) {
        const std::string_view s = c.text;
        // Reading past the end gives a NUL, so the scanners can look ahead without knowing the
        // length.
        const auto at = [s](std::size_t j) { return j < s.size() ? s[j] : '\0'; };
        std::size_t j = 0;
        std::uint64_t digits = 0;
        EXPECT_EQ(tvx::readDigits(at, j, digits), c.digits) << c.text;
        EXPECT_EQ(j, c.digits) << c.text;
        EXPECT_EQ(tvx::exponentEnd<tvx::kAnyExponent>(at, c.at), c.anyEnd) << c.text;
        EXPECT_EQ(tvx::exponentEnd<tvx::kLineExponent>(at, c.at), c.lineEnd) << c.text;
    }
    std::size_t j = 0;
    std::uint64_t digits = 0;
    // Eighteen digits fit in 64 bits but exceed the 53 bits of a double, so digits gathered
    // through a double would come out wrong.
    const std::string_view s = "987654321012345678";
    tvx::readDigits([s](std::size_t k) { return k < s.size() ? s[k] : '\0'; }, j, digits);
    EXPECT_EQ(digits, 987654321012345678u);
}

}  // namespace
