// Input normalisation: a character sweep, the appended group "+(0)", then eight
// insertion passes in a fixed order, each run to its end before the next.
#include "evaluator/normarith.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>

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

void sweepCharacters(std::string& text) {
    // Through a pointer: a store through the string's own would make every
    // step load its size and data again.
    char* const t = text.data();
    const std::size_t n = text.size();
    for (std::size_t j = 0; j < n; ++j) {
        if (!kSweepActsAt(t[j])) continue;
        const char next = j + 1 < n ? t[j + 1] : '\0';
        switch (t[j]) {
            case 'x': t[j] = '*'; break;
            case '[':
            case '{': t[j] = '('; break;
            case ']':
            case '}': t[j] = ')'; break;
            case '^':
                if (next == '-') t[j + 1] = '_';
                break;
            default:
                if (next == '_') t[j + 1] = '-';
                break;  // "E", "B", "O", "H"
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
    return t(i + 1) == '(' || (kNameLetters(t(i + 1)) && t(i + 1) != 'g') || (t(i + 1) == 'g' && t(i - 1) != 'd');
}

bool groupsSideBySide(const Chars& t, Pos i) { return t(i) == ')' && t(i + 1) == '('; }

bool implicitProduct(const Chars& t, Pos i) { return operandEnds(t, i) && productFollows(t, i); }

bool numberAfterGroup(const Chars& t, Pos i) { return kDigits(t(i)) && t(i - 1) == ')'; }

bool numberAfterConstant(const Chars& t, Pos i) {
    const char n = t(i + 1);
    return (kDigits(n) || n == 'p' || n == 'e') && ((t(i) == 'i' && n != 'e') || (t(i) == 'e' && t(i - 1) != 'i'));
}

bool markerBeforeGroupOrRes(const Chars& t, Pos i) {
    return t(i) == '_' && (t(i + 1) == '(' || (t(i + 1) == 'r' && t(i + 2) == 'e' && t(i + 3) == 's'));
}

bool operandAfterRes(const Chars& t, Pos i) {
    return t(i - 2) == 'r' && t(i - 1) == 'e' && t(i) == 's' && t(i + 2) != '(' && !kAfterResNoProduct(t(i + 1));
}

bool constantsSideBySide(const Chars& t, Pos i) {
    return (t(i) == 'e' || (t(i - 1) == 'p' && t(i) == 'i')) &&
           ((t(i + 1) == 'p' && t(i + 2) == 'i') || t(i + 1) == 'e');
}

bool markerAfterOperand(const Chars& t, Pos i) { return t(i + 1) == '_' && !kNoProductBeforeMarker(t(i)); }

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

// The columns and the observer, when normalising is observed.
struct Watch {
    Origins* origins;
    Observer* observer;
};

// A number, a lower-case "e" and what could be an exponent ("1.5e3", "1e-5"):
// the "e" is the constant, which a person may not have meant. What follows
// the "e" must be the line's own, not the appended group, which begins at
// `appended`.
void noteInsertion(Observer& observer, const std::string& text, const Origins& origins, Pos i, std::size_t appended) {
    const Chars t(text);
    if (!kDigits(t(i)) || t(i + 1) != 'e') return;
    if (static_cast<std::size_t>(i + 2) >= appended) return;
    const char after = t(i + 2);
    if (!kDigits(after) && after != '+' && after != '-') return;
    const std::size_t e = static_cast<std::size_t>(i + 1);
    observer.note({NoteKind::constantE, origins[e], {}, 0, kE, origins[e] + 1});
}

// A pass writes the text anew, copying it a block at a time just ahead of
// what the scan reads, so that an insertion moves only the few characters
// copied past it, not the rest of the line. The columns go along the same way.
template <bool kObserved>
class PassWriter {
public:
    static constexpr std::size_t kBlock = 64;

    PassWriter(const std::string& text, const Origins* origins, std::string& out, Origins& outOrigins)
        : text_(text), origins_(origins), out_(out), outOrigins_(outOrigins) {
        out_.clear();
        if constexpr (kObserved) outOrigins_.clear();
    }

    // The text so far; it holds every position up to `last` that the line has.
    const std::string& upTo(std::size_t last) {
        while (out_.size() <= last && copied_ < text_.size()) copyBlock();
        return out_;
    }
    void copyRest() {
        while (copied_ < text_.size()) copyBlock();
    }
    bool copiedAll() const { return copied_ == text_.size(); }
    std::size_t lineSize() const { return out_.size() + (text_.size() - copied_); }

    // An inserted character stands where the character before it came from.
    void insert(std::size_t place, std::string_view inserted) {
        out_.insert(place, inserted);
        if constexpr (kObserved) {
            const std::size_t from = place > 0 ? outOrigins_[place - 1] : outOrigins_[place];
            outOrigins_.insert(outOrigins_.begin() + static_cast<std::ptrdiff_t>(place), inserted.size(), from);
        }
    }

private:
    void copyBlock() {
        const std::size_t n = std::min(kBlock, text_.size() - copied_);
        out_.append(text_, copied_, n);
        if constexpr (kObserved) {
            const auto from = origins_->begin() + static_cast<std::ptrdiff_t>(copied_);
            outOrigins_.insert(outOrigins_.end(), from, from + static_cast<std::ptrdiff_t>(n));
        }
        copied_ += n;
    }

    const std::string& text_;
    const Origins* origins_;
    std::string& out_;
    Origins& outOrigins_;
    std::size_t copied_ = 0;  // characters of text_ already in out_
};

// Runs one pass over `text` into `out` (and `outOrigins`, when observed).
// A pass rescans from the start after every insertion. An insertion at place p
// changes only positions >= p, and the condition at j reads no further than
// j + kLookAhead, so every j < p - kLookAhead still fails as it did in the
// scan that found the match; the rescan's first match is at or after
// p - kLookAhead, and resuming there gives the same text. The scan steps over positions whose pair of neighbours
// cannot start the condition, which is then false.
template <bool kObserved>
void runPass(const std::string& text, const Pass& pass, std::uint8_t bit, const Watch& watch, std::string& out,
             Origins& outOrigins) {
    PassWriter<kObserved> writer(text, watch.origins, out, outOrigins);
    // The condition of the position the pair belongs to reads this far past the pair.
    const auto reach = static_cast<std::size_t>(kLookAhead - pass.pairStart);
    std::size_t pair = 0;  // the pair (pair, pair + 1) belongs to position pair - pairStart
    for (;;) {
        const std::string& t = writer.upTo(pair + reach);
        if (pair + 1 >= t.size()) break;
        // Up to `end`, what every pair's condition reads is already copied.
        const std::size_t end = writer.copiedAll() ? t.size() - 1 : t.size() - reach;
        while (pair < end && !(passesOfPair(t[pair], t[pair + 1]) & bit)) ++pair;
        if (pair == end) continue;
        const Pos i = static_cast<Pos>(pair) - pass.pairStart;
        if (!pass.holds(Chars(t), i)) {
            ++pair;
            continue;
        }
        const Pos place = i + pass.offset;
        if constexpr (kObserved) {
            if (watch.observer != nullptr && pass.holds == implicitProduct) {
                noteInsertion(*watch.observer, t, outOrigins, i, writer.lineSize() - kAppendedGroup.size());
            }
        }
        writer.insert(static_cast<std::size_t>(place), pass.inserted);
        pair = static_cast<std::size_t>(std::max<Pos>(0, place - kLookAhead + pass.pairStart));
    }
    writer.copyRest();
}

}  // namespace

bool mayInsertAt(char before, char here, char after) {
    return ((passesOfPair(here, after) & kPairAtPosition) | (passesOfPair(before, here) & ~kPairAtPosition)) != 0;
}

bool insertionAt(std::string_view text, std::ptrdiff_t i) {
    const Chars at(text);
    std::uint8_t candidates =
        (passesOfPair(at(i), at(i + 1)) & kPairAtPosition) | (passesOfPair(at(i - 1), at(i)) & ~kPairAtPosition);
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
    thread_local std::string out;
    thread_local Origins outOrigins;
    for (int k = 0; k < kPassCount; ++k) {
        const auto bit = static_cast<std::uint8_t>(1u << k);
        if (!(mayFire & bit)) continue;
        runPass<kObserved>(text, kPasses[k], bit, watch, out, outOrigins);
        text.swap(out);
        if constexpr (kObserved) watch.origins->swap(outOrigins);
    }
}

}  // namespace

void normArith(std::string* text, Origins* origins, Observer* observer) {
    endAtFirstNul(text);
    if (origins == nullptr) normalise<false>(*text, Watch{nullptr, nullptr});
    else normalise<true>(*text, Watch{origins, observer});
}

}  // namespace tvx
