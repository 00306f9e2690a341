// Input normalisation: a character sweep, the appended group "+(0)", then eight
// insertion passes in a fixed order, each run to its end before the next.
#include "evaluator/normarith.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>

#include <cstring>

#include "evaluator/charset.h"
#include "evaluator/operand.h"
#include "evaluator/text.h"

namespace tvx {
namespace {

using Pos = std::ptrdiff_t;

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

constexpr CharSet kNameLetters("asctlperdqg");
constexpr CharSet kAfterResNoProduct("+-*/^)b");
constexpr CharSet kNoProductBeforeMarker("+-*/^(");
// An "e" after one of these is a letter of a word ("res", "sec", "pie"), not the constant.
constexpr CharSet kLettersBeforeWordE("rsi");
// Characters that the sweep rewrites, or after which it rewrites the next one.
constexpr CharSet kSweepActsAt("x[{]}^EBOH");  // "EBOH": the letter-minus letters

void sweepCharacters(std::string& t) {
    for (std::size_t j = 0; j < t.size(); ++j) {
        if (!kSweepActsAt(t[j])) continue;
        const char next = j + 1 < t.size() ? t[j + 1] : '\0';
        switch (t[j]) {
            case 'x': t[j] = '*'; break;
            case '[': case '{': t[j] = '('; break;
            case ']': case '}': t[j] = ')'; break;
            case '^': if (next == '-') t[j + 1] = '_'; break;
            default: if (next == '_') t[j + 1] = '-'; break;  // "E", "B", "O", "H"
        }
    }
}

// An operand ends at i: a digit, the "i" of "pi", the constant "e", or ")".
bool operandEnds(const Chars& t, Pos i) {
    return kDigits(t(i)) || (t(i) == 'i' && t(i + 1) != 'e') ||
           (t(i) == 'e' && !kLettersBeforeWordE(t(i - 1)) && t(i + 2) != 't') || t(i) == ')';
}

// What follows i can join it in a product: "(" or a name letter.
bool productFollows(const Chars& t, Pos i) {
    return t(i + 1) == '(' || (kNameLetters(t(i + 1)) && t(i + 1) != 'g') ||
           (t(i + 1) == 'g' && t(i - 1) != 'd');
}

bool groupsSideBySide(const Chars& t, Pos i) { return t(i) == ')' && t(i + 1) == '('; }

bool implicitProduct(const Chars& t, Pos i) { return operandEnds(t, i) && productFollows(t, i); }

bool numberAfterGroup(const Chars& t, Pos i) { return kDigits(t(i)) && t(i - 1) == ')'; }

bool numberAfterConstant(const Chars& t, Pos i) {
    const char n = t(i + 1);
    return (kDigits(n) || n == 'p' || n == 'e') &&
           ((t(i) == 'i' && n != 'e') || (t(i) == 'e' && t(i - 1) != 'i'));
}

bool markerBeforeGroupOrRes(const Chars& t, Pos i) {
    return t(i) == '_' &&
           (t(i + 1) == '(' || (t(i + 1) == 'r' && t(i + 2) == 'e' && t(i + 3) == 's'));
}

bool operandAfterRes(const Chars& t, Pos i) {
    return t(i - 2) == 'r' && t(i - 1) == 'e' && t(i) == 's' && t(i + 2) != '(' &&
           !kAfterResNoProduct(t(i + 1));
}

bool constantsSideBySide(const Chars& t, Pos i) {
    return (t(i) == 'e' || (t(i - 1) == 'p' && t(i) == 'i')) &&
           ((t(i + 1) == 'p' && t(i + 2) == 'i') || t(i + 1) == 'e');
}

bool markerAfterOperand(const Chars& t, Pos i) {
    return t(i + 1) == '_' && !kNoProductBeforeMarker(t(i));
}

struct Pass {
    bool (*holds)(const Chars&, Pos);
    const char* inserted;
    Pos offset;  // 1: after position i, 0: before it
    // Every condition needs a certain pair of neighbours (a, b): (t[i], t[i+1]),
    // or (t[i-1], t[i]) for a pass whose pair starts one before i; a must be
    // in `first` and b in `second`.
    CharSet first;
    CharSet second;
    Pos pairStart;
};

constexpr Pass kPasses[] = {
    {groupsSideBySide, "*", 1, CharSet(")"), CharSet("("), 0},
    {implicitProduct, "*", 1, CharSet("0123456789ie)"), CharSet("(asctlperdqg"), 0},
    {numberAfterGroup, "*", 0, CharSet(")"), CharSet("0123456789"), -1},
    {numberAfterConstant, "*", 1, CharSet("ie"), CharSet("0123456789pe"), 0},
    {markerBeforeGroupOrRes, "1*", 1, CharSet("_"), CharSet("(r"), 0},
    {operandAfterRes, "*", 1, CharSet("e"), CharSet("s"), -1},
    {constantsSideBySide, "*", 1, CharSet("ei"), CharSet("pe"), 0},
    {markerAfterOperand, "*", 1, kNoProductBeforeMarker.complement(), CharSet("_"), 0},
};
constexpr int kPassCount = static_cast<int>(std::size(kPasses));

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
constexpr PassMasks kFirstOfPair = passMasks(false);
constexpr PassMasks kSecondOfPair = passMasks(true);

// The passes whose pair starts at their position (the others one before it).
constexpr std::uint8_t kPairAtPosition = [] {
    std::uint8_t mask = 0;
    for (int k = 0; k < kPassCount; ++k) {
        if (kPasses[k].pairStart == 0) mask = static_cast<std::uint8_t>(mask | (1u << k));
    }
    return mask;
}();

// The passes whose condition the pair (a, b) may start.
std::uint8_t passesOfPair(char a, char b) {
    return kFirstOfPair[static_cast<unsigned char>(a)] & kSecondOfPair[static_cast<unsigned char>(b)];
}

// The passes that can insert anything in this text. An insertion only ever adds
// pairs with "*" or "_1", which start no condition, so a pass whose pair is
// missing here finds nothing later either.
std::uint8_t passesThatMayFire(const std::string& t) {
    std::uint8_t passes = 0;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) passes |= passesOfPair(t[i], t[i + 1]);
    return passes;
}

// A pass rescans from the start after every insertion. An insertion at place p
// changes only positions >= p, and the condition at j reads no further than
// j + 3, so every j < p - 3 still fails as it did in the scan that found the
// match; the rescan's first match is at or after p - 3, and resuming there
// gives the same text. The scan steps over positions whose pair of neighbours
// cannot start the condition, which is then false.
struct Watch {
    Origins* origins;
    Observer* observer;
};

// An inserted character stands where the character before it came from.
void keepOrigins(Origins& origins, std::size_t place, std::size_t count) {
    const std::size_t from = place > 0 ? origins[place - 1] : origins[place];
    origins.insert(origins.begin() + static_cast<std::ptrdiff_t>(place), count, from);
}

// A number, a lower-case "e" and what could be an exponent ("1.5e3", "1e-5"):
// the "e" is the constant, which a person may not have meant. What follows
// the "e" must be the line's own, not the appended group.
void noteInsertion(const Watch& watch, const std::string& text, Pos i, bool implicit) {
    const Chars t(text);
    if (!implicit || !kDigits(t(i)) || t(i + 1) != 'e') return;
    if (static_cast<std::size_t>(i + 2) >= text.size() - kAppendedGroup.size()) return;
    const char after = t(i + 2);
    if (!kDigits(after) && after != '+' && after != '-') return;
    const std::size_t e = static_cast<std::size_t>(i + 1);
    watch.observer->note({NoteKind::constantE, (*watch.origins)[e], "e", 0, kE});
}

template <bool kObserved>
void runPass(std::string& text, const Pass& pass, std::uint8_t bit, const Watch* watch) {
    std::size_t pair = 0;  // the pair (pair, pair + 1) belongs to position pair - pairStart
    while (pair + 1 < text.size()) {
        if (!(passesOfPair(text[pair], text[pair + 1]) & bit)) {
            ++pair;
            continue;
        }
        const Pos i = static_cast<Pos>(pair) - pass.pairStart;
        if (!pass.holds(Chars(text), i)) {
            ++pair;
            continue;
        }
        const Pos place = i + pass.offset;
        if constexpr (kObserved) {
            if (watch->observer != nullptr) noteInsertion(*watch, text, i, pass.holds == implicitProduct);
            keepOrigins(*watch->origins, static_cast<std::size_t>(place), std::strlen(pass.inserted));
        }
        text.insert(static_cast<std::size_t>(place), pass.inserted);
        pair = static_cast<std::size_t>(std::max<Pos>(0, place - kLookAhead + pass.pairStart));
    }
}

}  // namespace

bool mayInsertAt(char before, char here, char after) {
    return ((passesOfPair(here, after) & kPairAtPosition) | (passesOfPair(before, here) & ~kPairAtPosition)) != 0;
}

bool insertionAt(std::string_view text, std::ptrdiff_t i) {
    const Chars at(text);
    std::uint8_t candidates = (passesOfPair(at(i), at(i + 1)) & kPairAtPosition) |
                              (passesOfPair(at(i - 1), at(i)) & ~kPairAtPosition);
    while (candidates != 0) {
        const int k = std::countr_zero(candidates);
        candidates = static_cast<std::uint8_t>(candidates & (candidates - 1));
        if (kPasses[k].holds(at, i)) return true;
    }
    return false;
}

namespace {

// The whole normalisation; the columns are kept only when they are asked for.
template <bool kObserved>
void normalise(std::string& text, const Watch& watch) {
    sweepCharacters(text);
    if constexpr (kObserved) {
        Origins& origins = *watch.origins;
        origins.resize(text.size());
        origins.insert(origins.end(), kAppendedGroup.size(), origins.empty() ? 1 : origins.back());
    }
    text += kAppendedGroup;
    const std::uint8_t mayFire = passesThatMayFire(text);
    for (int k = 0; k < kPassCount; ++k) {
        const auto bit = static_cast<std::uint8_t>(1u << k);
        if (mayFire & bit) runPass<kObserved>(text, kPasses[k], bit, &watch);
    }
}

}  // namespace

void normArith(std::string* text, Origins* origins, Observer* observer) {
    endAtFirstNul(text);
    if (origins == nullptr) normalise<false>(*text, Watch{nullptr, nullptr});
    else normalise<true>(*text, Watch{origins, observer});
}

}  // namespace tvx
