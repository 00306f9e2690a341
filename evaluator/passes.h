// The insertion passes of normalising, and the products that the one pass
// reads side by side, each with the pass that writes its "*". For
// normarith.cpp, labelledtext.cpp and the one pass; everyone else calls
// normArith.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "evaluator/notation.h"

namespace tvx {

using Pos = std::ptrdiff_t;

// How far the condition of an insertion pass at position i reads: from
// i - kLookBehind to i + kLookAhead. Resuming a pass after an insertion and
// walking a group in place both rest on these bounds.
inline constexpr Pos kLookBehind = 2;
inline constexpr Pos kLookAhead = 3;

// Reads the text with the positions outside it: before the first character a
// character that no condition names, past the end NUL.
class Chars {
public:
    explicit Chars(std::string_view text) : text_(text) {}
    char operator()(Pos i) const {
        if (i < 0) return kOutside;
        return static_cast<std::size_t>(i) < text_.size() ? text_[static_cast<std::size_t>(i)] : '\0';
    }

private:
    static constexpr char kOutside = '\x01';
    std::string_view text_;
};

// The conditions, in the order the passes run; each holds at position i.
bool groupsSideBySide(const Chars& t, Pos i);
bool implicitProduct(const Chars& t, Pos i);
bool numberAfterGroup(const Chars& t, Pos i);
bool numberAfterConstant(const Chars& t, Pos i);
bool markerBeforeGroupOrRes(const Chars& t, Pos i);
bool operandAfterRes(const Chars& t, Pos i);
bool constantsSideBySide(const Chars& t, Pos i);
bool markerAfterOperand(const Chars& t, Pos i);

using Condition = bool (*)(const Chars&, Pos);

// Characters before which pass 8 puts no "*" in front of a marker.
inline constexpr CharSet kNoProductBeforeMarker("+-*/^(");

struct Pass {
    Condition holds;
    const char* inserted;
    Pos offset;  // 1: after position i, 0: before it
    // Every condition needs a certain pair of neighbours (a, b): (t[i], t[i+1]),
    // or (t[i-1], t[i]) for a pass whose pair starts one before i; a must be
    // in `first` and b in `second`.
    CharSet first;
    CharSet second;
    Pos pairStart;
};

inline constexpr Pass kPasses[] = {
    {groupsSideBySide, "*", 1, CharSet(")"), CharSet("("), 0},
    {implicitProduct, "*", 1, CharSet("0123456789ie)"), CharSet("(asctlperdqg"), 0},
    {numberAfterGroup, "*", 0, CharSet(")"), CharSet("0123456789"), -1},
    {numberAfterConstant, "*", 1, CharSet("ie"), CharSet("0123456789pe"), 0},
    {markerBeforeGroupOrRes, "1*", 1, CharSet("_"), CharSet("(r"), 0},
    {operandAfterRes, "*", 1, CharSet("e"), CharSet("s"), -1},
    {constantsSideBySide, "*", 1, CharSet("ei"), CharSet("pe"), 0},
    {markerAfterOperand, "*", 1, kNoProductBeforeMarker.complement(), CharSet("_"), 0},
};
inline constexpr int kPassCount = static_cast<int>(std::size(kPasses));

// Where a pass stands in the order, by its condition.
constexpr int passIndex(Condition holds) {
    for (int k = 0; k < kPassCount; ++k) {
        if (kPasses[k].holds == holds) return k;
    }
    return -1;
}

// For every character, the passes whose pair it may start, or end.
using PassMasks = std::array<std::uint8_t, 256>;
constexpr PassMasks passMasks(bool second) {
    PassMasks masks{};
    for (int c = 0; c < 256; ++c) {
        for (int k = 0; k < kPassCount; ++k) {
            const CharSet& set = second ? kPasses[k].second : kPasses[k].first;
            if (set(static_cast<char>(c))) masks[static_cast<std::size_t>(c)] |= static_cast<std::uint8_t>(1u << k);
        }
    }
    return masks;
}
inline constexpr PassMasks kFirstOfPair = passMasks(false);
inline constexpr PassMasks kSecondOfPair = passMasks(true);

// The passes whose pair starts at their position (the others one before it).
inline constexpr std::uint8_t kPairAtPosition = [] {
    std::uint8_t mask = 0;
    for (int k = 0; k < kPassCount; ++k) {
        if (kPasses[k].pairStart == 0) mask = static_cast<std::uint8_t>(mask | (1u << k));
    }
    return mask;
}();

// The passes whose condition the pair (a, b) may start, one bit per pass.
inline std::uint8_t passesOfPair(char a, char b) {
    return kFirstOfPair[static_cast<unsigned char>(a)] & kSecondOfPair[static_cast<unsigned char>(b)];
}

// Whether the condition of some insertion pass holds at position i of `text`,
// which the passes see with the positions outside it as they always do.
bool insertionAt(std::string_view text, Pos i);

// Whether any pass's condition may hold at a position with these neighbours
// (NUL for a position outside the text): false rules insertionAt out.
bool mayInsertAt(char before, char here, char after);

// Products written side by side, as the one pass reads them: what it has
// just read, what follows, and the pass that puts a "*" between the two in
// every line the one pass reads. A pairing that is not here is left to the
// general way.
enum class JustRead : std::uint8_t {
    // Two ranges that the one pass asks for: the first three, after which
    // an operand text may go on as after a number (afterNumber()), and the
    // three after "e", after which the implicit products write a "*" before
    // a name letter (productBefore()).
    e,
    pi,
    number,  // a number, or "_" and a number
    group,
    eWithoutProduct,  // an "e" split off after the implicit products: no product follows it
    res,
    textEndingInIOrE,  // an operand text that ends with an "i" or an "e" before a digit
    empty,             // no operand before an operator or the end
};
enum class Follows : std::uint8_t {
    group,         // "(" but for the two below
    groupInGroup,  // "(("
    groupOfT,      // "(t"
    digit,
    marker,
    pi,
    e,
    res,
    otherLetter,  // the start of a name
    other,
};
inline constexpr std::size_t kJustReadCount = 8, kFollowsCount = 10;
static_assert(static_cast<std::size_t>(JustRead::empty) + 1 == kJustReadCount &&
                  static_cast<std::size_t>(Follows::other) + 1 == kFollowsCount,
              "each count is one past the last kind of its list");

// The keywords that the one pass reads, each a plain keyword of kKeywords
// whose value it takes: what it has read after one, and what follows an
// operand where one begins. A keyword of kKeywords that is not here leaves
// its lines to the general way.
struct OnePassKeyword {
    const Keyword* keyword;
    JustRead read;
    Follows follows;
};
constexpr const Keyword* plainKeyword(std::string_view word) {
    for (const Keyword& k : kKeywords) {
        if (k.text == word && !k.negated) return &k;
    }
    return nullptr;
}
inline constexpr OnePassKeyword kOnePassKeywords[] = {
    {plainKeyword(kPiWord), JustRead::pi, Follows::pi},
    {plainKeyword(kResWord), JustRead::res, Follows::res},
    {plainKeyword(kEWord), JustRead::e, Follows::e},
};
static_assert(std::all_of(std::begin(kOnePassKeywords), std::end(kOnePassKeywords),
                          [](const OnePassKeyword& k) { return k.keyword != nullptr; }),
              "the one pass reads plain keywords of kKeywords");

struct SideBySide {
    JustRead before;
    Follows after;
    Condition pass;
};

inline constexpr SideBySide kSideBySide[] = {
    // Names begin with letters that the implicit products read.
    {JustRead::number, Follows::group, implicitProduct},
    {JustRead::number, Follows::groupInGroup, implicitProduct},
    {JustRead::number, Follows::groupOfT, implicitProduct},
    {JustRead::number, Follows::marker, markerAfterOperand},
    {JustRead::number, Follows::pi, implicitProduct},
    {JustRead::number, Follows::e, implicitProduct},
    {JustRead::number, Follows::res, implicitProduct},
    {JustRead::number, Follows::otherLetter, implicitProduct},
    {JustRead::group, Follows::group, groupsSideBySide},
    {JustRead::group, Follows::groupInGroup, groupsSideBySide},
    {JustRead::group, Follows::groupOfT, groupsSideBySide},
    {JustRead::group, Follows::digit, numberAfterGroup},
    {JustRead::group, Follows::marker, markerAfterOperand},
    {JustRead::group, Follows::pi, implicitProduct},
    {JustRead::group, Follows::e, implicitProduct},
    {JustRead::group, Follows::res, implicitProduct},
    {JustRead::group, Follows::otherLetter, implicitProduct},
    {JustRead::pi, Follows::group, implicitProduct},
    {JustRead::pi, Follows::groupInGroup, implicitProduct},
    {JustRead::pi, Follows::groupOfT, implicitProduct},
    {JustRead::pi, Follows::digit, numberAfterConstant},
    {JustRead::pi, Follows::marker, markerAfterOperand},
    {JustRead::pi, Follows::pi, implicitProduct},
    {JustRead::pi, Follows::e, constantsSideBySide},  // "pie": the "e" comes late
    {JustRead::pi, Follows::res, implicitProduct},
    {JustRead::pi, Follows::otherLetter, implicitProduct},
    // "res((" stays as it is.
    {JustRead::res, Follows::group, operandAfterRes},
    {JustRead::res, Follows::groupOfT, operandAfterRes},
    {JustRead::res, Follows::digit, operandAfterRes},
    {JustRead::res, Follows::marker, operandAfterRes},
    {JustRead::res, Follows::pi, operandAfterRes},
    {JustRead::res, Follows::e, operandAfterRes},  // "rese": the "e" comes late
    {JustRead::res, Follows::res, operandAfterRes},
    {JustRead::res, Follows::otherLetter, operandAfterRes},
    // "e(t" stays as it is, and a name after "e" would be split ("eatan").
    {JustRead::e, Follows::group, implicitProduct},
    {JustRead::e, Follows::groupInGroup, implicitProduct},
    {JustRead::e, Follows::digit, numberAfterConstant},
    {JustRead::e, Follows::marker, markerAfterOperand},
    {JustRead::e, Follows::pi, implicitProduct},
    {JustRead::e, Follows::e, implicitProduct},
    {JustRead::e, Follows::res, implicitProduct},
    // Pass 4 reads an "i" whatever stands before it: "12.5i7" is 12.5 * 7;
    // an "e" too where no "i" stands before it: "12.e5" is 12 * 5.
    {JustRead::textEndingInIOrE, Follows::digit, numberAfterConstant},
};

// kSideBySide as a lookup: the index in kPasses of the pass, or -1.
inline constexpr auto kSideBySidePass = [] {
    std::array<std::array<std::int8_t, kFollowsCount>, kJustReadCount> table{};
    for (auto& row : table) row.fill(-1);
    for (const SideBySide& s : kSideBySide) {
        table[static_cast<std::size_t>(s.before)][static_cast<std::size_t>(s.after)] =
            static_cast<std::int8_t>(passIndex(s.pass));
    }
    return table;
}();

}  // namespace tvx
