// The rules of the notation that every way of reading a line follows: the
// character sweep, the character sets, the keywords and the shape of a
// number. The insertion passes, which read these, are in passes.h.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

#include "evaluator/charset.h"

namespace tvx {

inline constexpr CharSet kDigits("0123456789");
inline constexpr CharSet kOperators("+-*/^");
// What ends an operand of a bracket-free text: the operators and the final "=".
inline constexpr CharSet kFlatOperandEnds("*+-/^=");

// The blanks that the conversion of a number skips before it, as strtod does.
inline constexpr CharSet kSpaces(" \t\n\v\f\r");

// Capital letters that nothing reads: no pass, not the conversion (an "E"
// begins an exponent), not the walk or flat scanning (a "-" after "E",
// "B", "O" or "H" is theirs), and no name or keyword, which are written in
// small letters.
inline constexpr CharSet kPlainCapitals("ACDFGIJKLMNPQRSTUVWXYZ");

// Separators, which neither the conversion nor any pass reads.
inline constexpr CharSet kSeparators(",;:");

// Characters that may follow a number inside its operand text without any
// pass reading them or the conversion taking them in: the operand "12,5" is
// 12. (A "." there follows a number that has its point or its exponent
// already, and continues neither.)
inline constexpr CharSet kIgnoredAfterNumber = kDigits | CharSet(".") | kSpaces | kSeparators | kPlainCapitals;

// A "-" directly after one of these letters belongs to the operand ("1E-5"):
// the sweep writes "-" for "_" after them, and the walk and flat scanning
// keep the pair in one operand.
inline constexpr CharSet kLetterMinus("EBOH");
static_assert(!kPlainCapitals('E') && !kPlainCapitals('B') && !kPlainCapitals('O') && !kPlainCapitals('H'));

// Letters after an operand that the implicit products read as the start of
// a name or a keyword ("2sin(1)", "2pi").
inline constexpr CharSet kNameLetters("asctlperdqg");
inline constexpr CharSet kLetters("abcdefghijklmnopqrstuvwxyz");

// Where the walk finds a name (a letter run before a group that it passes
// over): these letters start one; "_" and one of the marked letters does;
// "r" does as "rad", or when its fourth follower is "t" and the fifth none of
// kNoNameAfterRxxT ("rect(").
inline constexpr CharSet kNameStarts("qsctadlg");
inline constexpr CharSet kMarkedNameStarts("gsctaldr");
inline constexpr CharSet kNoNameAfterRxxT("ga");

// Whether a name begins at w of a normalised text read through t(k) (NUL
// past its end): the walk's rule, for the walk and the one pass alike.
template <typename CharAt>
[[gnu::always_inline]] constexpr bool nameStartsAt(const CharAt& t, std::size_t w) {
    const char c = t(w);
    if (kNameStarts(c)) return true;
    if (c == 'r') return (t(w + 1) == 'a' && t(w + 2) == 'd') || (t(w + 3) == 't' && !kNoNameAfterRxxT(t(w + 4)));
    return c == '_' && kMarkedNameStarts(t(w + 1));
}

// The names, passed over before their group, that the one pass reads.
inline constexpr std::string_view kOnePassNames[] = {"sin",  "cos",  "tan",  "asin", "acos", "atan",
                                                     "sinh", "cosh", "tanh", "sqrt", "log",  "ln",
                                                     "lg",   "rad",  "deg",  "sec",  "csc",  "cot"};

// Whether `letters` is one of kOnePassNames: each name, of two to four
// letters, packed into one integer, found at its place in a small table.
constexpr std::uint32_t packedLetters(std::string_view letters) {
    std::uint32_t packed = 0;
    for (const char c : letters) packed = packed << 8 | static_cast<unsigned char>(c);
    return packed;
}
// A multiplier that gives every name a place of its own among 32 (the top
// five bits of the product): one multiplication finds a name's place.
inline constexpr std::uint32_t kNamePlaceBits = 5;
constexpr std::uint32_t namePlace(std::uint32_t packed, std::uint32_t multiplier) {
    return (packed * multiplier) >> (32 - kNamePlaceBits);
}
inline constexpr std::uint32_t kNameMultiplier = [] {
    std::array<std::uint32_t, std::size(kOnePassNames)> packed{};
    for (std::size_t k = 0; k < packed.size(); ++k) packed[k] = packedLetters(kOnePassNames[k]);
    for (std::uint32_t multiplier = 0x9E3779B1;; multiplier += 2) {
        std::uint32_t taken = 0;
        bool distinct = true;
        for (const std::uint32_t p : packed) {
            const std::uint32_t bit = 1u << namePlace(p, multiplier);
            distinct = distinct && !(taken & bit);
            taken |= bit;
        }
        if (distinct) return multiplier;
    }
}();
inline constexpr auto kNameAtPlace = [] {
    std::array<std::uint32_t, 1u << kNamePlaceBits> table{};
    for (const std::string_view name : kOnePassNames) {
        table[namePlace(packedLetters(name), kNameMultiplier)] = packedLetters(name);
    }
    return table;
}();
[[gnu::always_inline]] constexpr bool isOnePassName(std::string_view letters) {
    static_assert(std::all_of(std::begin(kOnePassNames), std::end(kOnePassNames),
                              [](std::string_view n) { return n.size() >= 2 && n.size() <= 4; }));
    if (letters.size() < 2 || letters.size() > 4) return false;
    // packedLetters() unrolled: a loop over so few letters costs more than they do.
    const auto letter = [letters](std::size_t k) { return static_cast<unsigned char>(letters[k]); };
    std::uint32_t packed = static_cast<std::uint32_t>(letter(0) << 8 | letter(1));
    if (letters.size() > 2) packed = packed << 8 | letter(2);
    if (letters.size() > 3) packed = packed << 8 | letter(3);
    return kNameAtPlace[namePlace(packed, kNameMultiplier)] == packed;
}

// The sweep, the first step of normalising. Each character on its own: "x"
// multiplies and every bracket is round (see swept() for "-" and "_").
inline constexpr std::array<char, 256> kSweep = [] {
    std::array<char, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = static_cast<char>(c);
    table['x'] = '*';
    table['['] = table['{'] = '(';
    table[']'] = table['}'] = ')';
    return table;
}();
// The characters the sweep may rewrite.
inline constexpr CharSet kSwept("x[{]}-_");

// The character c as the sweep leaves it, after the character before() of
// the line as typed: besides kSweep, a "-" directly after "^" is the
// negative marker, and a "_" directly after a letter-minus letter is a "-".
// Neither "^" nor those letters is ever rewritten, so before() may as well
// be read after the sweep; it is read only for "-" and "_".
//
// The same for a character that follows no letter-minus letter, so "_"
// stays: where the one pass reads, as it declines a line at those letters.
template <typename Before>
[[gnu::always_inline]] constexpr char sweptOutsideLetterMinus(char c, Before before) {
    if (c == '-') return before() == '^' ? '_' : '-';
    return kSweep[static_cast<unsigned char>(c)];
}
template <typename Before>
[[gnu::always_inline]] constexpr char swept(char c, Before before) {
    if (c == '_') return kLetterMinus(before()) ? '-' : '_';
    return sweptOutsideLetterMinus(c, before);
}

// The value of a line whose brackets can never be matched.
inline constexpr double kNeverResolved = std::numeric_limits<double>::quiet_NaN();

// The negative marker and the keywords.
inline constexpr char kMarker = '_';
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kE = 2.718281828459045;
inline constexpr std::string_view kPiWord = "pi";
inline constexpr std::string_view kEWord = "e";
inline constexpr std::string_view kResWord = "res";

// The keywords of an operand text, in the order they are tried; the first
// whose text begins the operand text replaces the converted value.
struct Keyword {
    std::string_view text;
    double constant;  // unless it is "res"
    bool isRes;
    bool negated;  // written after the marker
};
inline constexpr Keyword kKeywords[] = {
    {kPiWord, kPi, false, false}, {"_pi", kPi, false, true}, {kEWord, kE, false, false}, {"_e", kE, false, true},
    {kResWord, 0, true, false},   {"[res", 0, true, false},  {"_res", 0, true, true},    {"[_res", 0, true, true},
};

// The keyword that begins an operand text, or null; none begins with a digit.
const Keyword* keywordAt(std::string_view operand);

// What the other rules take from the keywords.
//
// An operand "_" and a letter is in its marked form, the marker taken off
// and the rest read as a number, unless the letter begins a marked
// constant ("_pi", "_e"): then the operand is matched whole (formOf).
inline constexpr std::array<bool, 256> kMarkedConstantLetters = [] {
    std::array<bool, 256> letters{};
    for (const Keyword& k : kKeywords) {
        if (!k.isRes && k.negated && k.text.size() > 1) letters[static_cast<unsigned char>(k.text[1])] = true;
    }
    return letters;
}();

// The marked "res", which an operand that begins with it matches whole
// (formOf), marker and all.
inline constexpr std::string_view kMarkedResWord = [] {
    for (const Keyword& k : kKeywords) {
        if (k.isRes && k.negated && k.text.starts_with(kMarker)) return k.text;
    }
    return std::string_view();
}();
static_assert(!kMarkedResWord.empty());

// Whether a word would start a name where the walk looks for one (see
// startsName in evalarith.cpp): a constant whose word does so is read as the
// constant instead, and the one pass leaves lines with such a word to the
// general way. No constant of today's does, and then neither checks at all.
constexpr bool mayStartName(std::string_view word) {
    if (word.empty()) return false;
    if (word[0] == kMarker) return word.size() > 1 && kMarkedNameStarts(word[1]);
    return kNameStarts(word[0]) || word[0] == 'r';
}
inline constexpr bool kConstantsStartNames = [] {
    for (const Keyword& k : kKeywords) {
        if (!k.isRes && mayStartName(k.text)) return true;
    }
    return false;
}();
// Whether a constant whose word may start a name begins at j of a text read
// through at(j) (NUL past its end).
template <typename CharAt>
constexpr bool constantStartingName(const CharAt& at, std::size_t j) {
    for (const Keyword& k : kKeywords) {
        if (k.isRes || !mayStartName(k.text)) continue;
        std::size_t n = 0;
        while (n < k.text.size() && at(j + n) == k.text[n]) ++n;
        if (n == k.text.size()) return true;
    }
    return false;
}

// A keyword's value; `prev` is "res".
constexpr double keywordValue(const Keyword& k, double prev) {
    const double value = k.isRes ? prev : k.constant;
    return k.negated ? -1.0 * value : value;
}

// The number scanner, for the operand conversion and the one pass alike. A
// decimal number is read part by part (digits, a ".", digits, an exponent),
// each reader deciding what it accepts, through at(j), which gives NUL past
// the end of the text.
template <typename CharAt>
concept CharReader = requires(const CharAt& at, std::size_t j) {
    { at(j) } -> std::same_as<char>;
};

// Which exponents a reading accepts: "E", or "e" too, and after it "-", or
// "+" too.
struct ExponentForm {
    bool lowerCase;
    bool plus;
};
// As strtod reads them.
inline constexpr ExponentForm kAnyExponent{true, true};
// As a line is read: a lower-case "e" is always the constant, and "+" an operator.
inline constexpr ExponentForm kLineExponent{false, false};

// Reads the run of digits from j on into `digits` (one integer, exact for up
// to 19 of them) and moves j past it; how many there were.
template <CharReader CharAt>
[[gnu::always_inline]] constexpr std::size_t readDigits(const CharAt& at, std::size_t& j, std::uint64_t& digits) {
    const std::size_t from = j;
    // A digit is one of the ten codes from '0' on (kDigits): the difference
    // is both the test and the digit's value.
    for (;; ++j) {
        const unsigned digit = static_cast<unsigned char>(at(j)) - unsigned{'0'};
        if (digit > 9) break;
        digits = digits * 10 + digit;
    }
    return j - from;
}

// The end of the exponent that begins at i (a letter, a sign, digits), or i
// when no whole one does.
template <ExponentForm kForm, CharReader CharAt>
[[gnu::always_inline]] constexpr std::size_t exponentEnd(const CharAt& at, std::size_t i) {
    const char letter = at(i);
    if (!(letter == 'E' || (kForm.lowerCase && letter == 'e'))) return i;
    std::size_t j = i + 1;
    if (at(j) == '-' || (kForm.plus && at(j) == '+')) ++j;
    const std::size_t first = j;
    while (kDigits(at(j))) ++j;
    return j == first ? i : j;
}

// A number of at most 15 digits, with or without a fraction and not followed
// by an exponent, is m / 10^k with m and 10^k both exact doubles: the one
// rounding of that division is the correctly rounded value strtod gives.
inline constexpr std::size_t kShortDecimalDigits = 15;
inline double shortDecimalValue(std::uint64_t digits, std::size_t fractionDigits) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Below 2^53, so the signed conversion is exact, and one instruction.
    const double m = static_cast<double>(static_cast<std::int64_t>(digits));
    return fractionDigits == 0 ? m : m / kPowersOfTen[fractionDigits];
}

}  // namespace tvx
