// Why one pass gives the general way's result on the lines it reads.
//
// Normalising: the sweep is read character by character (swept()). Every two
// operands that stand side by side are read here only in the pairings where
// one insertion pass puts a "*" between them whatever else the line holds
// (kSideBySide names each pass, and a test checks each row); any other pairing, and anything the
// passes would treat otherwise, is left to the general way. "_" before a
// group or "res" is read as "_1*", as pass 5 writes it. So the operands,
// operators and groups are read in the order of the normalised text.
//
// Blanks: no pass reads a blank, and the walk takes it as any character of
// an operand text; only the conversion skips blanks before a number, which
// is then the same number. So blanks before a number's digits, and after an
// operand up to an operator, ")" or the end, are read where the operand text
// holds them; after "res" pass 6 multiplies the blank, which then begins an
// operand ("res * 2" is res * 0 * 2, productAfterRes()). Blanks after a
// group, before an operator, a ")" or the end, are an operand text of their
// own, the value 0 (blanksAfterGroup). Blanks where an operand begins,
// before anything but a number, begin an operand text, the value 0 (" pi"
// is 0): before letters that no pass reads, an operator, a ")", the end or
// a "_" (a product, pass 8), and before a "(", past which it runs on, its
// brackets belonging to operand texts up to the "(" 's partner
// (swallowedOperand), letters among them where no pass reads them; the
// group it stands in then holds brackets, and is walked with the appended
// "+(0)" (bracketsInGroup()). Before "res", and where a "res" among those
// letters is multiplied, the text ends after the "res", which pass 6 reads
// as any other. After a number, its operand text holds what no pass reads,
// letters and blanks among it, and runs on past a "(" after them likewise
// ("2 (3)" is 2, textAfterNumber()).
//
// Words: letters where an operand begins, other than a name of the table,
// are read by readWord(). Normalising writes no bracket, and no "*" before
// the first letter but the product read side by side (productBefore()), so
// the walk stands on that letter and takes the rule of names there
// (nameStartsAt), on letters it reads as typed. A name runs to the next
// "(" outside a "b" stretch, passing over letters, digits and the products
// normalising writes among them, and its group's value stands in its
// place, "_" and all; a stretch that no "b" closes leaves the walk without
// an end, and the line the value of one that never resolves. Anywhere else
// the letters begin an operand text: where no pass reads them
// (unreadLetters()) it runs up to an operator (an "x" is one), a ")" or
// the end, or on past a "(" as after blanks; its value is 0, for it is no
// number and begins with no keyword (those are read first).
//
// Walking: in that text every operand stands between operators or brackets,
// so each operand text is one token, with the value operandValue gives it:
// a number through the same toNumber, a keyword its constant. The brackets
// are balanced, so each group is its own bracket's. A group's text holds no
// pairing that normalising it again would change, so a nested call would walk
// exactly what is read here, with "+(0)" after it.
//
// Brackets: the walk reads a line only once the labelling has given each
// ")" a level, and a ")" with no "(" before it searches level 0, which holds
// every character before it. Two or more of them step the search below
// level 0, where nothing is counted, and none leaves it nothing to find:
// either way the line never resolves. Normalising rewrites characters one
// for one and inserts others, never before the first, so a ")" typed first
// is first there too, and one typed third or later has two or more before
// it (closesNothing()). One typed second, after a character that is no
// bracket, has that one before it (no pass's pair ends in a ")"): it gets
// level 0 and is a character of the operand text that begins the line.
// Where that character is a digit, the conversion stops before the ")", so
// the text has the digit's value. The passes read the ")" as the end of a
// group: before a digit pass 3 writes a "*" after it, and before what else
// they write one after a group, they write one after a number too, so what
// follows is read as what follows a number (afterUnmatchedClose()).
//
// Reducing: each frame feeds the same Reducer the walk's lists feed, in the
// same order (where blanks after a group give a frame a value more than its
// operators, each operator joins the value that has waited longest: feed()),
// a group's value raised whole, an empty operand as 0, and the appended group
// "+(0)" for the line and for every group holding brackets; a bracket-free
// group is reduced as evalFlat reduces it, without one.
#include "evaluator/onepass.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "evaluator/notation.h"
#include "evaluator/operand.h"
#include "evaluator/passes.h"
#include "evaluator/reduceops.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(from, size) ((void)(from), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(from, size) ((void)(from), (void)(size))
#endif

namespace tvx {
namespace {

// The frames and bases, kept from line to line, one set a thread. Re-entry:
// the one pass is done with them before the general way starts on a line,
// and calls nothing that reads a line in one pass; the general way reads a
// bracket-free group through evalOnePassFlat only between its own steps.
OnePassStorage& onePassStorage() {
    thread_local OnePassStorage kept;
    return kept;
}

// An "e" that a later pass than the implicit products splits off is read as
// JustRead::eWithoutProduct: no product follows it.
constexpr int kImplicitProducts = passIndex(implicitProduct);

// The characters that begin an operand text of value 0 where an operand
// begins (zeroText()): those of kIgnoredAfterNumber that begin neither a
// number nor blanks, and the capitals after which a "-" joins the text.
constexpr CharSet kZeroTextStarts = kSeparators | kPlainCapitals | kLetterMinus;

// Reads a line, or with kFlat a text as evalFlat reads it. Everything is
// inlined into run(), where the position stays in a register. A line in
// which a frame holds more values than operators (readBlankOperand) is read
// on from there with kWaiting, so that the others pay nothing for it; so is
// a line from an operand that the usual notation never holds (a word, a "("
// swallowed inside a group), read again there.
template <bool kFlat, bool kWaiting = false>
class OnePass {
    // With kWaiting, each frame's values that wait, after those of the
    // frames around it: the few that a line holds at once, or the line is
    // left to the general way.
    struct Waiting {
        std::array<Reducer::Base, kOnePassMostWaiting> values;
        std::size_t size = 0;
        bool appendedRead = false;  // the appended group is a name's (Word::appended)
    };

public:
    OnePass(std::string_view text, double prev, OnePassStorage& storage)
        : s_(text), prev_(prev), frames_(storage.frames), bases_(storage.bases) {}

    // line -> operand { OPERATOR operand | ')' | swallowed | product operand | ignored | blankOperand } END
    // (with kFlat: no ")", no group and no product side by side)
    [[gnu::always_inline]] OnePassValue run() {
        frames_.clear();
        bases_.clear();
        r_ = &frames_.emplace_back(bases_, false, 0).reducer;
        return readFrom(0, true);
    }

    // The reader's state where a reading with kWaiting takes over.
    struct State {
        Reducer* r;
        Reducer::Base pending;
        std::size_t depth;
        JustRead last;
        bool nextEWithoutProduct;
        bool eWithoutProductAfterPi;
        std::size_t swallowed;
    };
    // From the blanks after a group at i, which are read first; or, with
    // `again`, from what stands at i that the reader without kWaiting
    // declines, read again here (a declined reading changes no state): an
    // operand, or with `expectOperand` false what follows a number.
    [[gnu::noinline]] static OnePassValue readOnFrom(std::string_view text, double prev, OnePassStorage& storage,
                                                     const State& state, std::size_t i, bool again = false,
                                                     bool expectOperand = true) {
        OnePass reader(text, prev, storage);
        reader.r_ = state.r;
        reader.pending_ = state.pending;
        reader.depth_ = state.depth;
        reader.last_ = state.last;
        reader.nextEWithoutProduct_ = state.nextEWithoutProduct;
        reader.eWithoutProductAfterPi_ = state.eWithoutProductAfterPi;
        reader.swallowed_ = state.swallowed;
        Waiting waiting;
        reader.waiting_ = &waiting;
        if (!again && !reader.readBlankOperand()) return std::nullopt;
        return reader.readFrom(i, again && expectOperand);
    }

private:
    [[gnu::always_inline]] OnePassValue readFrom(std::size_t i, bool expectOperand) {
        for (;;) {
            if (expectOperand) {
                if (!operand(i, expectOperand)) {
                    if constexpr (!kFlat && !kWaiting) {  // an operand that the usual notation never holds
                        if (unusual(s_, i)) {
                            return OnePass<kFlat, true>::readOnFrom(s_, prev_, onePassStorage(),
                                                                    {r_, pending_, depth_, last_, nextEWithoutProduct_,
                                                                     eWithoutProductAfterPi_, swallowed_},
                                                                    i, true);
                        }
                    }
                    return std::nullopt;
                }
                continue;
            }
            const char c = swept(i);
            if (kOperators(c)) {
                feed(c);
                ++i;
                expectOperand = true;
            } else if (c == ')' && !kFlat) {
                if (swallowed_ > 0) {  // inside an operand text after its number or keyword
                    if (!runsOnPastClose(last_) || (i = swallowedTailFrom(i)) == kNoPos) {
                        return std::nullopt;
                    }
                    continue;
                }
                if (depth_ == 1) {
                    if constexpr (!kWaiting) return afterUnmatchedClose(s_, prev_, i);
                    return closesNothing(s_, i) ? OnePassValue(kNeverResolved) : OnePassValue(std::nullopt);
                }
                pending_ = {close(), SignOrigin::whole};
                last_ = JustRead::group;
                ++i;
            } else if (i == s_.size()) {
                // A "(" left open is a group the walk finds no end of. One
                // left open in an operand text on the line's own level stays
                // a character of that text: the labelling gives the appended
                // group's ")" the level of its own "(", the last opened, and
                // the walk stands on no bracket of an operand text.
                if (!kFlat && swallowed_ > 0 && depth_ != 1) return std::nullopt;
                if (depth_ != 1) return kNeverResolved;
                return kFlat ? r_->finish(pending_) : close();
            } else if (!kFlat && last_ == JustRead::group && blank(c)) {
                if ((i = blanksAfterGroup(s_, i)) == kNoPos) return std::nullopt;
                if (kOperators(swept(i))) {
                    if constexpr (!kWaiting) {
                        return OnePass<kFlat, true>::readOnFrom(
                            s_, prev_, onePassStorage(),
                            {r_, pending_, depth_, last_, nextEWithoutProduct_, eWithoutProductAfterPi_, swallowed_},
                            i);
                    }
                    if (!readBlankOperand()) return std::nullopt;
                }
            } else if (!kFlat && swallowedGroup(i)) {
                continue;
            } else if (!kFlat && sideBySideProduct(i)) {
                feed('*');
                expectOperand = true;
            } else if (const AfterNumber after = afterNumber(i); after.end != kNoPos) {
                i = after.end;
                if constexpr (kWaiting) {
                    if (after.brackets) bracketsInGroup();
                }
                if (after.product) last_ = JustRead::textEndingInIOrE;
            } else {
                if constexpr (!kFlat && !kWaiting) {  // a "(" swallowed after the number
                    if (after.readOn) {
                        return OnePass<kFlat, true>::readOnFrom(
                            s_, prev_, onePassStorage(),
                            {r_, pending_, depth_, last_, nextEWithoutProduct_, eWithoutProductAfterPi_, swallowed_}, i,
                            true, false);
                    }
                }
                return std::nullopt;
            }
        }
    }

    // Whether the operand at i, which the reader without kWaiting declines,
    // may be one that the reader with it reads: a word (no keyword, whose
    // declines are final), "_" and a letter that may start a name, or what
    // begins a number or blanks (swallowedOperand()).
    [[gnu::noinline]] static bool unusual(std::string_view s, std::size_t i) {
        const char c = swept(s, i);
        if (kLetters(c)) {  // the most usual: a word
            return ![&]<std::size_t... k>(std::index_sequence<k...>) { return (wordAt<Nth<k>>(s, i) || ...); }
            (std::make_index_sequence<std::size(kOnePassKeywords)>());
        }
        if (c == kMarker) return kMarkedNameStarts(at(s, i + 1));
        return kDigits(c) || kSpaces(c) || c == '.' || c == '=' || kZeroTextStarts(c);
    }

    // Whether the ")" at i, which closes no group, leaves the line never
    // resolved: where it stands first in the line or third or later, with no
    // "(" before it (see Brackets above).
    [[gnu::noinline]] static bool closesNothing(std::string_view s, std::size_t i) {
        const auto opens = [](char c) { return kSweep[static_cast<unsigned char>(c)] == '('; };
        return i != 1 && std::none_of(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(i), opens);
    }
    // What a line is from a ")" at i on its own level, which closes no
    // group, read without kWaiting up to it. Where it is second in the line
    // after a digit, it is a character of the operand text that the digit
    // begins, which has the digit's value, and pass 3 writes a "*" after it
    // before a digit; the reader with kWaiting reads on after it (or after
    // that "*"), so that the loop here has nothing more to keep.
    [[gnu::noinline]] static OnePassValue afterUnmatchedClose(std::string_view s, double prev, std::size_t i) {
        if (i != 1 || !kDigits(at(s, 0))) return closesNothing(s, i) ? OnePassValue(kNeverResolved) : std::nullopt;
        OnePassStorage& storage = onePassStorage();
        Reducer& line = storage.frames.back().reducer;  // the line's frame alone, no operator fed
        const Reducer::Base digit{static_cast<double>(at(s, 0) - '0'), SignOrigin::unknown};
        const bool product = kDigits(at(s, 2));
        if (product) line.op(digit, '*');
        return OnePass<kFlat, true>::readOnFrom(s, prev, storage, {&line, digit, 1, JustRead::number, false, false, 0},
                                                2, true, product);
    }

    // The readings of the text below come in two forms: members for the
    // reading loop, and static functions of the text for what is read
    // seldom, kept out of line: a call that took the reader along would
    // keep the loop's state out of registers.
    // The text is followed by a NUL (readOnePass), and every reading stops
    // at a NUL: no read goes further, so none needs a bounds check.
    [[gnu::always_inline]] static char at(std::string_view s, std::size_t i) { return s.data()[i]; }
    [[gnu::always_inline]] char at(std::size_t i) const { return at(s_, i); }

    // One of kSpaces: a comparison first, since no other character that
    // follows an operand so often lies at or below the blank.
    [[gnu::always_inline]] static bool blank(char c) { return static_cast<unsigned char>(c) <= ' ' && kSpaces(c); }

    // The character as the sweep leaves it. A "_" after a letter-minus
    // letter is never read here: the one pass declines a line at those letters.
    // The look back is inlined too: a call to it would need the closure in
    // memory, which the compiler builds for each place the loop reads at, on
    // every call of the reader.
    [[gnu::always_inline]] static char swept(std::string_view s, std::size_t i) {
        const char c = at(s, i);
        if (kFlat) return c;
        return sweptOutsideLetterMinus(
            c, [&]() __attribute__((always_inline)) { return i > 0 ? s[i - 1] : '\0'; });
    }
    [[gnu::always_inline]] char swept(std::size_t i) const { return swept(s_, i); }

    // Whether the word of K (one of Nth below) begins at i; read letter by
    // letter, each stopping at the first that differs (and so at the NUL).
    template <typename K>
    [[gnu::always_inline]] bool startsWord(std::size_t i) const {
        return [&]<std::size_t... k>(std::index_sequence<k...>) { return ((at(i + k) == K::kWord[k]) && ...); }
        (std::make_index_sequence<K::kWord.size()>());
    }
    template <typename K>
    [[gnu::always_inline]] static bool wordAt(std::string_view s, std::size_t i) {
        return [&]<std::size_t... k>(std::index_sequence<k...>) { return ((at(s, i + k) == K::kWord[k]) && ...); }
        (std::make_index_sequence<K::kWord.size()>());
    }
    // Each of kOnePassKeywords as a type, so that its word is known where
    // it is compared.
    template <std::size_t k>
    struct Nth {
        static constexpr const OnePassKeyword& kKeyword = kOnePassKeywords[k];
        static constexpr std::string_view kWord = kKeyword.keyword->text;
    };

    // operand -> '(' | marked | number | KEYWORD | name | quirky | zerotext | <empty>
    // (KEYWORD: one of kOnePassKeywords, tried in their order)
    // Reads what stands at i where an operand is expected: a token, a group
    // opening, a name and its group opening, or nothing (an empty operand).
    // False for anything the one pass leaves to the general way.
    [[gnu::always_inline]] bool operand(std::size_t& i, bool& expectOperand) {
        const char c = swept(i);
        if (c == '(' && !kFlat) {
            if (swallowed_ > 0) return false;
            open();
            ++i;
            return true;
        }
        if (c == kMarker) return marker(i, expectOperand);
        if (kDigits(c) || blank(c)) return number(i, i, false, expectOperand);
        return keywordOperand(c, i, expectOperand);
    }
    // The keywords in their order, then the rest.
    template <std::size_t k = 0>
    [[gnu::always_inline]] bool keywordOperand(char c, std::size_t& i, bool& expectOperand) {
        if constexpr (k == std::size(kOnePassKeywords)) {
            return otherOperand(c, i, expectOperand);
        } else {
            if (startsWord<Nth<k>>(i)) return keywordToken<Nth<k>>(i, expectOperand);
            return keywordOperand<k + 1>(c, i, expectOperand);
        }
    }
    [[gnu::always_inline]] bool otherOperand(char c, std::size_t& i, bool& expectOperand) {
        if (kZeroTextStarts(c) || (c == '=' && onLine()) || (c == 'i' && kDigits(at(i + 1)))) {
            return zeroText(i, expectOperand);
        }
        if (kLetters(c)) return name(i, expectOperand);
        if (c == '.') return quirkyNumber(i, i, false, expectOperand);
        if (kOperators(c) || (c == ')' && !kFlat) || i == s_.size()) {
            read(0.0, SignOrigin::unknown);  // at the start or after an operator
            last_ = JustRead::empty;
            expectOperand = false;
            return true;
        }
        return false;
    }

    // Where the operand text of "_" and a "." at `dot` ends: operandValue
    // reads the number text of a marker that no digit follows up to its first
    // ".", and no pass reads the "_" before a ".", so the text is as far as
    // it is without the "_" (readQuirkyNumber()). Or kNoPos; and where the
    // text swallows a "(" or a product follows it, it is not what ends an
    // operand: the general way's.
    [[gnu::noinline]] static std::size_t markedDotEnd(std::string_view s, std::size_t dot, bool onLine) {
        std::size_t swallowed = 0;
        return readQuirkyNumber(s, dot, swallowed, false, onLine).end;
    }

    // The keyword K, which begins at i, as the operand there.
    template <typename K>
    [[gnu::always_inline]] bool keywordToken(std::size_t& i, bool& expectOperand) {
        // An "e" after a product that a later pass writes takes none.
        const JustRead kind =
            K::kKeyword.read == JustRead::e && nextEWithoutProduct_ ? JustRead::eWithoutProduct : K::kKeyword.read;
        return token(i + K::kWord.size(), kind, keywordValue(*K::kKeyword.keyword, prev_), i, expectOperand);
    }

    // marked -> '_' ( number | KEYWORD | '(' | <empty> )
    // "_" and a number, "pi" or "e" is one operand, its value negated as
    // operandValue negates it; before a group or "res" it is "_1*" (or, in a
    // flat text, "_res" is one operand).
    [[gnu::always_inline]] bool marker(std::size_t& i, bool& expectOperand) {
        const std::size_t next = i + 1;
        if (kDigits(at(next))) return number(i, next, true, expectOperand);
        return markedKeyword(next, i, expectOperand);
    }
    // The keywords in their order after the marker, then a group.
    template <std::size_t k = 0>
    [[gnu::always_inline]] bool markedKeyword(std::size_t next, std::size_t& i, bool& expectOperand) {
        if constexpr (k == std::size(kOnePassKeywords)) {
            // "_" alone, before what ends its operand text: the number text
            // after the marker is empty, 0, and negated -0. (After a blank
            // the conversion would read on: "_ 5" is -5.) So is "_" before
            // a ".", after which the number text ends at that "."
            // (markedDotEnd()).
            const std::size_t end = at(next) == '.' ? markedDotEnd(s_, next, onLine()) : next;
            if (end != kNoPos && endsOperand(end)) return token(end, JustRead::number, -0.0, i, expectOperand);
            if (kFlat) return false;
            if (swept(next) == '(') return markerProduct(next, i);
            if (!kMarkedNameStarts(at(next))) return false;
            if constexpr (kWaiting) {
                return word(movingSwallowed([&](std::size_t& open) { return markedName(s_, next, open, depth_); }), i,
                            expectOperand);
            }
            return false;  // read on with kWaiting
        } else {
            if (startsWord<Nth<k>>(next)) return markedKeywordToken<Nth<k>>(next, i, expectOperand);
            return markedKeyword<k + 1>(next, i, expectOperand);
        }
    }
    template <typename K>
    [[gnu::always_inline]] bool markedKeywordToken(std::size_t next, std::size_t& i, bool& expectOperand) {
        if (!kFlat && K::kKeyword.keyword->isRes) return markerProduct(next, i);
        return token(next + K::kWord.size(), K::kKeyword.read, -1.0 * keywordValue(*K::kKeyword.keyword, prev_), i,
                     expectOperand);
    }
    [[gnu::always_inline]] bool markerProduct(std::size_t next, std::size_t& i) {
        read(-1.0, SignOrigin::unknown);
        feed('*');
        i = next;
        return true;
    }

    // number -> {SPACE} DIGITS ['.' DIGITS] ['E' ['-'] DIGITS]
    // Blanks, then digits with an optional fraction and an optional exponent
    // "E", "E-". `digits` is where the blanks or digits begin, after any
    // marker. Anything else, such as ".5", "12." or what follows a number in
    // "1.2.3" or "1E+5", is read by quirkyNumber(), kept out of this loop.
    [[gnu::always_inline]] bool number(std::size_t& i, std::size_t digits, bool negated, bool& expectOperand) {
        std::size_t j = digits;
        while (blank(at(j))) ++j;
        const auto chars = [this](std::size_t k) { return at(k); };
        std::uint64_t m = 0;
        const std::size_t whole = readDigits(chars, j, m);
        if (whole == 0) return quirkyNumber(i, digits, negated, expectOperand);
        std::size_t fraction = 0;
        if (at(j) == '.' && (fraction = readDigits(chars, ++j, m)) == 0) {
            return quirkyNumber(i, digits, negated, expectOperand);
        }
        double value;
        if (at(j) == 'E') [[unlikely]] {
            const std::size_t end = exponentEnd<kLineExponent>(chars, j);
            if (end == j || at(end) == '.' || at(end) == 'E') return quirkyNumber(i, digits, negated, expectOperand);
            j = end;
            value = toNumber(s_.substr(digits, j - digits));
        } else {
            if (at(j) == '.') return quirkyNumber(i, digits, negated, expectOperand);
            // The digits' count bounds the mantissa; past it, the full
            // conversion. Blanks before the digits change nothing: the
            // conversion skips them, and only the unmarked number has any.
            value = whole + fraction <= kShortDecimalDigits ? shortDecimalValue(m, fraction)
                                                            : toNumber(s_.substr(digits, j - digits));
        }
        return token(j, JustRead::number, negated ? value * -1.0 : value, i, expectOperand);
    }

    // quirky -> {SPACE} [DIGITS] ['.' [DIGITS]] [exponent] {IGNORED}
    // Any blanks, digits with an optional "." and fraction digits (".5" and
    // "12." too), an optional exponent; then what the operand text holds
    // after the number and the conversion does not take in
    // (kIgnoredAfterNumber, and an "E" that begins no exponent: "1E+5" is
    // 1+5). An operand text that holds more than the number, or a number
    // that ends with no digit (".", "12."), ends there in flat text; in a
    // line it may go on as the text after a number does (quirkyRest()), for
    // no pass reads what it ends with as the end of an operand: the
    // implicit products need a digit, an "i", an "e" or a ")" before
    // theirs, and pass 3 a ")". Only pass 8 writes a product there, before
    // a "_" (read side by side), which after an "E" is a "-" (declined).
    [[gnu::always_inline]] bool quirkyNumber(std::size_t& i, std::size_t digits, bool negated, bool& expectOperand) {
        // Where the text after it swallows a "(" inside a group, unusual() reads on with kWaiting.
        const NumberRead n =
            movingSwallowed([&](std::size_t& open) { return blanksOrNumber(s_, digits, open, kWaiting, onLine()); });
        if (n.end == kNoPos || !token(n.end, n.kind, negated ? n.value * -1.0 : n.value, i, expectOperand))
            return false;
        if (kWaiting && n.brackets) bracketsInGroup();
        return true;
    }

    // The operand text that ends at `end` after swallowing a "(": 0. The
    // group it stands in holds that bracket, so the walk reads the group's
    // text as one holding brackets, with the appended "+(0)".
    [[gnu::always_inline]] bool swallowingToken(std::size_t end, std::size_t& i, bool& expectOperand) {
        if (!token(end, JustRead::number, 0.0, i, expectOperand)) return false;
        bracketsInGroup();
        return true;
    }
    // A "(" swallowed by an operand text: a group it stands in holds brackets.
    [[gnu::always_inline]] void bracketsInGroup() {
        if (depth_ > 1) {
            reducer();
            frames_.back().holdsBrackets = true;
        }
    }

    // swallowing -> SPACE {SPACE} '(' tail
    // tail -> { DIGIT | IGNORED | LETTERS | '(' | ')' }, before OPERATOR, END or the frame's ')'
    // Blanks and a "(" where an operand begins: the walk stands on the
    // blank, which no level number marks, so the operand text runs from it
    // to the next operator, the "(" and what follows it included. Its value
    // is 0 (the conversion finds no number after the blanks, no keyword
    // begins with a blank). The "(" and every bracket of the operand texts
    // after it, up to its partner, are characters of operand texts
    // (`swallowed` counts those open): the brackets pair as they stand, the
    // line being balanced, so the frame's own ")" is the one that comes
    // with none open. They are read here only where no pass reads them: no
    // "(" after a digit or a ")" (the products of passes 1 and 2), no digit
    // after a ")" (pass 3), no letter that a pass reads (swallowedTail())
    // and no marker; and where no walk stands on them (a ")" directly after
    // an operator or a group would begin a group: the reader declines the
    // line there, and where a "(" would open a group of its own while any is
    // open).
    // Where it declines, `swallowed` stays as it was: an operand that the
    // reader declines changes nothing (readOnFrom() reads it again).
    //
    // Blanks before anything but a number are such an operand text too, 0,
    // where no pass reads what follows them: letters up to an "x" or
    // anything else (unreadLetters(); the walk stands on the blank, so they
    // begin no name), and then the operand's end or a "(" as above; or a
    // "_", before which pass 8 writes "*" after the blank or the letter
    // (and the one pass reads that product side by side, after a number).
    //
    // Blanks before "res" are such a text, " res", 0, up to the end of the
    // keyword: the conversion finds no number in it, and flat scanning no
    // keyword, but pass 6 reads the "res" in it as it reads any, so what
    // follows it is read as what follows "res" (JustRead::res).
    struct Swallowed {
        std::size_t end;  // or kNoPos
        bool brackets;    // a "(" swallowed
        JustRead kind = JustRead::number;
    };
    [[gnu::noinline]] static Swallowed swallowedOperand(std::string_view s, std::size_t i, std::size_t& swallowed) {
        std::size_t j = i;
        while (kSpaces(at(s, j))) ++j;
        if (j == i) return {kNoPos, false};
        if (startsRes(s, j)) return {j + 3, false, JustRead::res};
        std::size_t k = j;
        if (swept(s, k) != '(') {
            while (kLetters(at(s, k)) && at(s, k) != 'x') ++k;
            if (!unreadLetters(s, j, k)) return {kNoPos, false};
        }
        if (swept(s, k) != '(') {
            const bool ends = endsOperand(s, k) || at(s, k) == kMarker || (k > j && at(s, k) == ' ');
            return {ends ? k : kNoPos, false};
        }
        std::size_t open = swallowed;
        const std::size_t end = swallowedTail<true>(s, k, open);
        if (end == kNoPos) return {kNoPos, false};
        swallowed = open;
        const bool afterRes = at(s, end - 1) == 's' && !endsOperand(s, end);  // where the tail ends no operand
        return {end, true, afterRes ? JustRead::res : JustRead::number};
    }
    [[gnu::always_inline]] static bool startsRes(std::string_view s, std::size_t j) {
        return at(s, j) == 'r' && at(s, j + 1) == 'e' && at(s, j + 2) == 's';
    }
    // The letters from j on in a tail: where they end (kNoPos where a pass
    // reads them), and whether the operand text ends there, after a "res".
    struct Letters {
        std::size_t end;
        bool endsText = false;
    };
    [[gnu::always_inline]] static Letters lettersInTail(std::string_view s, std::size_t j, bool resEnds) {
        const char before = swept(s, j - 1);
        if ((kDigits(before) || before == ')') && kNameLetters(at(s, j))) return {kNoPos};
        std::size_t k = j;
        while (kLetters(at(s, k)) && at(s, k) != 'x' && !startsRes(s, k)) ++k;
        if (!unreadLetters(s, j, k)) return {kNoPos};
        if (!startsRes(s, k)) return {k};
        k += 3;
        const char after = swept(s, k);
        if (kOperators(after) || after == ')' || k == s.size()) return {k};
        if (!resEnds || after == 'b' || swept(s, k + 1) == '(') return {kNoPos};
        return {k, true};
    }
    // The tail from j, a "(" or ")" of it, on; where it ends, or kNoPos.
    // Letters in it are read where no pass reads them, as in the text after
    // a number (unreadLetters(); none that the implicit products read after
    // a digit or a ")"). Pass 6 reads a "res" among them: before an
    // operator or a ")" it writes nothing, and the letters are read on;
    // where it writes a "*" the operand text ends after the "res", and what
    // follows is read as after "res" (kResEnds: the reading of a blank
    // operand text, which the caller takes to end there where it ends no
    // operand; the others decline it).
    template <bool kResEnds = false>
    [[gnu::noinline]] static std::size_t swallowedTail(std::string_view s, std::size_t j, std::size_t& swallowed) {
        const std::size_t k = tailUpToLetters(s, j, swallowed);
        if (k == kNoPos || !kLetters(swept(s, k))) return k;
        return tailFromLetters<kResEnds>(s, k, swallowed);  // most tails hold no letters
    }
    // The tail up to where it ends or letters begin.
    [[gnu::always_inline]] static std::size_t tailUpToLetters(std::string_view s, std::size_t j,
                                                              std::size_t& swallowed) {
        for (;; ++j) {
            const char c = swept(s, j);
            const char before = swept(s, j - 1);
            if (c == '(') {
                if (kDigits(before) || before == ')') return kNoPos;
                ++swallowed;
            } else if (c == ')') {
                if (swallowed == 0) return j;
                --swallowed;
            } else if (kIgnoredAfterNumber(c)) {
                if (kDigits(c) && before == ')') return kNoPos;
            } else {
                return j == s.size() || kOperators(c) || kLetters(c) ? j : kNoPos;
            }
        }
    }
    template <bool kResEnds>
    [[gnu::noinline]] static std::size_t tailFromLetters(std::string_view s, std::size_t j, std::size_t& swallowed) {
        for (;;) {
            const Letters l = lettersInTail(s, j, kResEnds);
            if (l.end == kNoPos || l.endsText) return l.end;
            j = tailUpToLetters(s, l.end, swallowed);
            if (j == kNoPos || !kLetters(swept(s, j))) return j;
        }
    }
    struct NumberRead {
        std::size_t end;  // of the operand text, or kNoPos
        double value;
        bool brackets = false;             // a "(" swallowed in the text after it
        JustRead kind = JustRead::number;  // textEndingInIOrE, or res (blanksOrNumber())
    };
    static constexpr std::size_t kNoPos = std::string_view::npos;
    // What quirkyNumber() reads at `digits`: a number (readQuirkyNumber()),
    // or, in a line, blanks before what is no number (swallowedOperand(),
    // where a marker stands before no blank). Blanks that swallow a "("
    // are read where the reading swallows (the reader with kWaiting, which
    // marks the group), or on the line's own level, where no group is to be
    // marked; elsewhere unusual() reads on.
    [[gnu::noinline]] static NumberRead blanksOrNumber(std::string_view s, std::size_t digits, std::size_t& swallowed,
                                                       bool swallows, bool onLine) {
        std::size_t j = digits;
        while (kSpaces(at(s, j))) ++j;
        if (kFlat || j == digits || kDigits(at(s, j)) || at(s, j) == '.') {
            return readQuirkyNumber(s, digits, swallowed, swallows, onLine);
        }
        if (endsOperand(s, j)) return {j, 0.0};  // blanks alone
        if (!swallows && !onLine && swept(s, j) == '(') return {kNoPos, 0};
        std::size_t open = swallowed;
        const Swallowed o = swallowedOperand(s, digits, open);
        if (o.end == kNoPos || (o.brackets && !swallows && !onLine)) return {kNoPos, 0};
        swallowed = open;
        return {o.end, 0.0, o.brackets, o.kind};
    }
    [[gnu::noinline]] static NumberRead readQuirkyNumber(std::string_view s, std::size_t digits, std::size_t& swallowed,
                                                         bool swallows, bool onLine) {
        const auto chars = [s](std::size_t k) { return at(s, k); };
        std::size_t j = digits;
        while (kSpaces(at(s, j))) ++j;
        std::uint64_t m = 0;
        const std::size_t whole = readDigits(chars, j, m);
        const bool dot = at(s, j) == '.';
        const std::size_t fraction = dot ? readDigits(chars, ++j, m) : 0;
        // A "." with no digit is a number too: the conversion finds no digit
        // in its operand text, which is 0.
        if (whole + fraction == 0 && !dot) return {kNoPos, 0};
        const std::size_t exponentAt = j;
        j = exponentEnd<kLineExponent>(chars, j);
        const bool exponent = j > exponentAt;
        const std::size_t numberEnd = j;
        // After "E-" the "-" would join the operand text; "E_" is "E-", and
        // its "_" ends no operand here.
        if (!exponent && at(s, j) == 'E' && at(s, j + 1) != '-') ++j;
        while (kIgnoredAfterNumber(at(s, j))) ++j;
        const bool isShort = !exponent && whole + fraction <= kShortDecimalDigits;
        const double value = isShort ? shortDecimalValue(m, fraction) : toNumber(s.substr(digits, numberEnd - digits));
        // The products side by side follow a number that ends with a digit.
        if ((j > numberEnd || !kDigits(at(s, j - 1))) && !endsOperand(s, j)) {
            if (kFlat) return {kNoPos, 0};
            const AfterNumber after = quirkyRest(s, j, swallowed, swallows, onLine);
            return {after.end, value, after.brackets, after.product ? JustRead::textEndingInIOrE : JustRead::number};
        }
        return {j, value};
    }

    // ignored -> {IGNORED} {LETTERS {IGNORED}} ['(' tail], before what ends an operand
    // After a number at i, what its operand text holds up to an operator, a
    // ")" or the end, and the conversion does not take in ("12,5" is 12,
    // "3 kg" and "3kg" are 3): characters no pass reads, then letters that
    // no pass reads either (unreadLetters(); none that the implicit
    // products read directly after a digit), and blanks; where a "("
    // follows, the operand text runs on past it (swallowedTail()), which a
    // reading that swallows reads (runOnPast()). Where that ends, or kNoPos,
    // and with `readOn` where a reading that swallows would read it.
    // On the line's own level (`onLine`) an "=" is such a character too: the
    // walk hands the operand text to flat scanning, where the "=" ends the
    // text's first term, and the reduction leaves out the term after it. In
    // a bracket-free group, which flat scanning reads whole, that term may
    // run on past the operand text ("(3=4*2)" is 3); the general way's.
    struct AfterNumber {
        std::size_t end = kNoPos;
        bool brackets = false;  // a "(" swallowed
        bool readOn = false;
        bool product = false;  // it ends with an "i" or an "e" before a digit (productAfterI(), productAfterE())
    };
    [[gnu::noinline]] static AfterNumber textAfterNumber(std::string_view s, std::size_t i, std::size_t& swallowed,
                                                         bool swallows, bool onLine) {
        const auto ignored = [s, onLine](std::size_t k) {
            return kIgnoredAfterNumber(at(s, k)) || (onLine && at(s, k) == '=');
        };
        std::size_t k = i;
        while (ignored(k)) ++k;
        if (k > i && endsOperand(s, k)) return {k};
        if (kFlat) return {};
        // Runs of letters, each after a character at which no condition
        // holds, and of what is ignored, in turn.
        for (;;) {
            const std::size_t letters = k;
            while (kLetters(at(s, k)) && at(s, k) != 'x') ++k;
            if (k == letters) break;
            const bool product = productAfterI(s, k) || productAfterE(s, k);
            if ((letters > 0 &&
                 ((kDigits(at(s, letters - 1)) && kNameLetters(at(s, letters))) || kLetters(at(s, letters - 1)))) ||
                !unreadLetters(s, letters, product ? k - 1 : k)) {
                return {};
            }
            if (product) return {k, false, false, true};
            while (ignored(k)) ++k;
            if (endsOperand(s, k)) return {k};
        }
        if (k == i || swept(s, k) != '(') return {};
        return runOnPast(s, k, swallowed, swallows || onLine);
    }
    // The operand text that runs on past the "(" at k (swallowedTail()),
    // where the reading swallows: the reader with kWaiting, which marks the
    // group that holds the "(" (bracketsInGroup()), or either reader on the
    // line's own level, where no group is to be marked. Where it does not,
    // unusual() reads on.
    [[gnu::always_inline]] static AfterNumber runOnPast(std::string_view s, std::size_t k, std::size_t& swallowed,
                                                        bool swallows) {
        if (!swallows) return {kNoPos, false, true};
        std::size_t open = swallowed;
        const std::size_t end = swallowedTail(s, k, open);
        if (end == kNoPos) return {};
        swallowed = open;
        return {end, true};
    }

    // The reader's forms of textAfterNumber(), after the number just read,
    // or "pi" or "e" (after anything else, none), and of swallowedTail(),
    // for the rest of a tail that an operand text swallowed. An operand text
    // that begins with a keyword has its value, whatever follows ("pi,5" is
    // pi). After its last letter a pass writes a "*" only before a "(", a
    // digit, a "_" or a letter: what else follows it is read as what
    // follows a number, and a letter is the general way's.
    [[gnu::always_inline]] AfterNumber afterNumber(std::size_t i) {
        if (last_ != JustRead::number && last_ != JustRead::pi && last_ != JustRead::e) return {};
        return movingSwallowed([&](std::size_t& open) { return textAfterNumber(s_, i, open, kWaiting, onLine()); });
    }
    // Whether the operand text of what was just read runs on past a ")"
    // that it swallows: a number's, or a keyword's, whose value it keeps
    // ("pi)" is pi), for no pass reads the last letter of one before a ")".
    [[gnu::always_inline]] static bool runsOnPastClose(JustRead last) {
        return last <= JustRead::number || last == JustRead::res;
    }
    [[gnu::always_inline]] std::size_t swallowedTailFrom(std::size_t i) {
        return movingSwallowed([&](std::size_t& open) { return swallowedTail(s_, i, open); });
    }

    // The operand text of a quirky number from `rest` on (quirkyNumber()):
    // a "_" ends it, where it is a marker, and a "(" directly after it runs
    // on as in the text after a number, for no pass reads it after a "."
    // or what the conversion does not take in, but a digit.
    [[gnu::noinline]] static AfterNumber quirkyRest(std::string_view s, std::size_t rest, std::size_t& swallowed,
                                                    bool swallows, bool onLine) {
        if (at(s, rest) == kMarker) return {kLetterMinus(at(s, rest - 1)) ? kNoPos : rest};
        if (swept(s, rest) != '(') return textAfterNumber(s, rest, swallowed, swallows, onLine);
        return runOnPast(s, rest, swallowed, swallows || onLine);  // which declines a "(" after a digit
    }

    // zerotext -> ( ZERO-TEXT-START | '=' ) ignored | 'i' DIGIT
    // A separator or a plain capital where an operand begins ("2+,5" and
    // "2+X5" are 2), on the line's own level an "=" (textAfterNumber()), or
    // an "i" before a digit: its operand text is 0, for the conversion finds
    // no number in it (no blank, sign, digit or "." begins it), no keyword
    // begins it and the walk finds no name there. No condition of a pass
    // holds at a separator, a capital or an "=" but pass 8's before a "_",
    // nor at what follows it for what it is (pass 3 reads a ")" before a
    // digit, the others a digit, a small letter or a ")" before theirs):
    // what follows it in its operand text is read as what follows a number
    // is, where textAfterNumber() declines a "_" and a name letter after a
    // digit. After the "i" pass 4 writes a product (productAfterI(): "2+i7"
    // is 2 + 0 * 7).
    [[gnu::always_inline]] bool zeroText(std::size_t& i, bool& expectOperand) {
        const AfterNumber after =
            movingSwallowed([&](std::size_t& open) { return zeroTextFrom(s_, i, open, kWaiting, onLine()); });
        if (after.end == kNoPos) return false;  // swallowing a "(" in a group, unusual() reads on with kWaiting
        if (after.brackets) return swallowingToken(after.end, i, expectOperand);
        return token(after.end, after.product ? JustRead::textEndingInIOrE : JustRead::number, 0.0, i, expectOperand);
    }

    // A capital of kLetterMinus where an operand begins ("2+E7" and "E-4"
    // are 0) is such a text too: the walk, and flat scanning, take a "-"
    // directly after it into the operand text. No condition of a pass holds
    // at it but pass 8's before a "_", which the sweep makes a "-" there,
    // and textAfterNumber() declines; and none holds at a "-".
    [[gnu::noinline]] static AfterNumber zeroTextFrom(std::string_view s, std::size_t i, std::size_t& swallowed,
                                                      bool swallows, bool onLine) {
        if (!kLetterMinus(at(s, i))) return textAfterNumber(s, i, swallowed, swallows, onLine);
        const std::size_t j = at(s, i + 1) == '-' ? i + 2 : i + 1;
        if (endsOperand(s, j)) return {j};
        return textAfterNumber(s, j, swallowed, swallows, onLine);
    }

    // token -> TEXT {' '}, before what ends an operand
    // The operand that ends at `end`, with any blanks after it, which must
    // then end it: it reads `value` into the frame and goes on after it.
    [[gnu::always_inline]] bool token(std::size_t end, JustRead kind, double value, std::size_t& i,
                                      bool& expectOperand) {
        std::size_t j = end;
        if (at(j) == ' ') {
            while (at(++j) == ' ') {}
            if (kind == JustRead::res) {
                if (kFlat) return false;
                j = end;  // pass 6 multiplies the blank (productAfterRes())
            } else if (!endsOperand(j)) {
                if (kFlat || kind != JustRead::number) return false;
                j = end;  // the blanks and what follows are read on (textAfterNumber())
            }
        }
        read(value, SignOrigin::unknown);
        last_ = kind;
        nextEWithoutProduct_ = false;
        i = j;
        expectOperand = false;
        return true;
    }

    // Calls f with a copy of swallowed_ that it may move, kept afterwards.
    // Given the member itself, an out-of-line reading could change any of
    // the reader's state as far as the compiler knows, which the loop would
    // then read again from memory after every such call.
    template <typename F>
    [[gnu::always_inline]] auto movingSwallowed(F&& f) {
        std::size_t open = swallowed_;
        const auto result = f(open);
        swallowed_ = open;
        return result;
    }

    // Whether a reading at `depth` stands on the line's own level, in a line.
    [[gnu::always_inline]] static bool onLine(std::size_t depth) { return !kFlat && depth == 1; }
    [[gnu::always_inline]] bool onLine() const { return onLine(depth_); }

    [[gnu::always_inline]] static bool endsOperand(std::string_view s, std::size_t j) {
        const char c = swept(s, j);
        return kOperators(c) || (c == ')' && !kFlat) || j == s.size();
    }
    [[gnu::always_inline]] bool endsOperand(std::size_t j) const { return endsOperand(s_, j); }

    // name -> LETTERS '(' | word
    // A name of kOnePassNames, or one passedOver(), directly before a
    // bracket: passed over. Any other letters where an operand begins are a
    // word (readWord()).
    [[gnu::always_inline]] bool name(std::size_t& i, bool& expectOperand) {
        if (kFlat) return false;
        if constexpr (kConstantsStartNames) {  // a constant whose word may start a name: the general way's
            if (constantStartingName([this](std::size_t k) { return at(k); }, i)) return false;
        }
        std::size_t j = i;
        while (kLetters(at(j))) ++j;
        const std::string_view letters(s_.data() + i, j - i);
        if (swept(j) == '(' && (isOnePassName(letters) || passedOver(letters)) && swallowed_ == 0) {
            open();
            i = j + 1;
            return true;
        }
        if constexpr (kWaiting) {
            return word(movingSwallowed([&](std::size_t& open) { return readWord(s_, i, last_, open, depth_); }), i,
                        expectOperand);
        }
        return false;  // read on with kWaiting
    }

    // Whether the walk passes over `letters`, which stand where an operand
    // may begin and directly before a "(", as a name: they start with one of
    // kNameStarts but "g" (productBefore()), and hold no "b", which would open a stretch running past
    // the "(", and no "x", a product. The name runs to that "(" whatever products normalising
    // writes among its letters, for it writes no bracket. A single letter
    // after "res" would take no product ("ress(" is all one operand). Any
    // other word is read with kWaiting (readWord()).
    [[gnu::always_inline]] static bool passedOver(std::string_view letters) {
        return letters.size() >= 2 && kNameStarts(letters[0]) && letters[0] != 'g' &&
               std::none_of(letters.begin(), letters.end(), [](char c) { return c == 'b' || c == 'x'; });
    }

    // What a word reads as, and where it ends (WordRead::end).
    enum class Word : std::uint8_t {
        declined,
        name,       // a name, passed over up to its "(" at `end`
        endless,    // a name that finds no end: the line never resolves
        appended,   // a name on the line's level whose group is the appended one
        text,       // an operand text of letters, 0, up to `end`
        swallowed,  // an operand text that runs on past a "(", 0, up to `end`
        product,    // an operand text of letters, 0, up to `end`, before a product (productAfterI())
    };
    struct WordRead {
        Word kind;
        std::size_t end;
    };

    // The reading of a word that begins at i.
    [[gnu::always_inline]] bool word(WordRead w, std::size_t& i, bool& expectOperand) {
        switch (w.kind) {
            case Word::name:
                open();
                i = w.end + 1;
                return true;
            case Word::endless:  // read as a "(" never closed: the line's value is kNeverResolved
                open();
                i = s_.size();
                expectOperand = false;
                return true;
            case Word::appended:                // the line ends with that group's value
                if (waiting_->size > 0) break;  // the line's own values that wait: the general way's
                pending_ = {0.0, SignOrigin::whole};
                last_ = JustRead::group;
                waiting_->appendedRead = true;
                i = s_.size();
                expectOperand = false;
                return true;
            case Word::text: return token(w.end, JustRead::empty, 0.0, i, expectOperand);
            case Word::product: return token(w.end, JustRead::textEndingInIOrE, 0.0, i, expectOperand);
            case Word::swallowed: return swallowingToken(w.end, i, expectOperand);
            case Word::declined: break;
        }
        return false;
    }

    // word -> NAME-START {LETTER | DIGIT} '(' | LETTERS ( '(' tail | END-OF-OPERAND )
    // Letters where an operand begins, after an operator, a "(" or, side by
    // side, after an operand, that are not one of kOnePassNames before its
    // "(". Normalising writes no bracket, and no "*" before the first letter
    // but the product that the one pass reads side by side (productBefore()).
    // The walk stands on the first letter. Where a name starts there
    // (nameStartsAt), the name runs to the next "(" outside a "b" stretch
    // (nameFrom()); anywhere else the letters begin an operand text
    // (textFrom()).
    [[gnu::noinline]] static WordRead readWord(std::string_view s, std::size_t i, JustRead last, std::size_t& swallowed,
                                               std::size_t depth) {
        if (swallowed > 0) return {Word::declined, 0};
        const char before = i > 0 ? swept(s, i - 1) : '(';
        if (!kOperators(before) && before != '(' && !productBefore(s, i, last)) return {Word::declined, 0};
        switch (nameAt(s, i)) {
            case NameAt::yes: return nameFrom(s, i, depth);
            case NameAt::no: return textFrom(s, i, swallowed, depth);
            case NameAt::unknown: break;
        }
        return {Word::declined, 0};
    }

    // "_" and a letter of kMarkedNameStarts at `next`, where an operand
    // begins: a name (the walk's rule), "_" and all; its group's value
    // stands in its place, not negated. Pass 5 writes "1*" after the
    // marker only before "(" and "res", read before this.
    [[gnu::noinline]] static WordRead markedName(std::string_view s, std::size_t next, std::size_t& swallowed,
                                                 std::size_t depth) {
        if (swallowed > 0) return {Word::declined, 0};
        return nameFrom(s, next, depth);
    }

    // Whether normalising puts the "*" that the one pass has read side by
    // side between the operand just read and the letter at i (kSideBySide:
    // Follows::otherLetter). After "res" pass 6 writes it before a letter
    // other than "b" that no "(" follows ("ress(" is all one operand);
    // after a number, a group or "pi" the implicit products write it before
    // the letters they read, and before "g" unless a "d" stands two places
    // before it (raw: an insertion there writes "*" or "1*", never a "d").
    static bool productBefore(std::string_view s, std::size_t i, JustRead last) {
        const char c = at(s, i);
        if (last == JustRead::res) return c != 'b' && swept(s, i + 1) != '(';
        if (last != JustRead::number && last != JustRead::group && last != JustRead::pi) return false;
        return kNameLetters(c) && (c != 'g' || i < 2 || at(s, i - 2) != 'd');
    }

    // The letters at which no condition of an insertion pass holds, whatever
    // stands around them: each condition at a letter needs an "e" or an "i"
    // there (pass 6 the "e" of "res" before it), and a "x" is a product.
    static constexpr CharSet kPlainLetters{"abcdfghjklmnopqrstuvwyz"};
    // Whether no pass reads the letters i..j-1, each of kLetters but "x",
    // after a character at which no condition holds (an operator, "(", a
    // blank, the start or the "*" of a product): at an "e" or an "i" a
    // condition holds only before "(", a digit or a letter of kNameLetters
    // (passes 2, 4, 6 and 7), and no condition at a letter holds for what
    // stands before it but "e" and "i" (passes 2 and 4).
    static bool unreadLetters(std::string_view s, std::size_t i, std::size_t j) {
        for (std::size_t k = i; k < j; ++k) {
            if (kPlainLetters(at(s, k))) continue;
            const char next = swept(s, k + 1);
            if (next == '(' || kDigits(next) || kNameLetters(next)) return false;
        }
        return true;
    }

    // Whether the letters before j end with an "i" before a digit at j: pass 4
    // writes a "*" after that "i" (numberAfterConstant), and no other pass
    // reads it, for the implicit products and pass 7 read an "i" only before
    // a "(", a letter or an "e". So the operand text ends with the "i", and
    // a product follows it (JustRead::textEndingInIOrE, read side by side).
    [[gnu::always_inline]] static bool productAfterI(std::string_view s, std::size_t j) {
        return at(s, j - 1) == 'i' && kDigits(at(s, j));
    }
    // The same for an "e" inside an operand text (at its start it is the
    // constant): pass 4 writes the "*" after it where no "i" stands before
    // it, which the letters before it must show (unreadLetters() declines
    // an "i" before a name letter), and the implicit products read an "e"
    // only before a "(" or a name letter, pass 7 only before "pi" or an "e".
    [[gnu::always_inline]] static bool productAfterE(std::string_view s, std::size_t j) {
        return at(s, j - 1) == 'e' && kDigits(at(s, j));
    }

    // Whether the walk finds a name at i, a letter as typed: one of
    // kNameStarts; an "r" by the four characters after it, which
    // normalising leaves as they are where "r" begins a run of three or more
    // kPlainLetters (no "*" goes in after a letter of them, pass 8's before
    // a "_" excepted, which is no "g" or "a" either). After a shorter run
    // they read as typed where no condition may hold at the "r" or at the
    // two characters after it (mayInsertAt()): an insertion there, or
    // pass 3's before a digit there, would move the third, and an insertion
    // further on only ever moves the fourth, which is read after a "t" of
    // which only pass 8 writes a "*" before a "_", neither of them a "g" or
    // an "a". No insertion writes an "a", a "d" or a "t". The rest are left
    // to the general way. Past the line's end the characters are the
    // appended group's, which read as the NUL does here.
    enum class NameAt : std::uint8_t { no, yes, unknown };
    [[gnu::always_inline]] static NameAt nameAt(std::string_view s, std::size_t i) {
        const char c = at(s, i);
        if (c != 'r') return kNameStarts(c) ? NameAt::yes : NameAt::no;
        std::size_t n = 0;
        while (kPlainLetters(at(s, i + n))) ++n;
        if (n < 3) {
            // Where the line ends within the next two characters, at its end
            // or at a NUL in it, the fourth is the appended group's, no "t"
            // (nor is it read).
            if (at(s, i + 1) == '\0' || at(s, i + 2) == '\0') return NameAt::no;
            // Nor where no "t" stands among the next three characters as
            // typed, as the fourth of the text as normalised is one of them
            // or an insertion's. (The "a" and "d" after the "r" are both of
            // kPlainLetters, so the shorter run holds no "ad" after it, and
            // an insertion puts none there.)
            if (at(s, i + 1) != 't' && at(s, i + 2) != 't' && at(s, i + 3) != 't') return NameAt::no;
            for (std::size_t p = i; p <= i + 2 && p < s.size(); ++p) {
                const char before = p > 0 ? swept(s, p - 1) : '\0';
                if (mayInsertAt(before, swept(s, p), swept(s, p + 1))) return NameAt::unknown;
            }
        }
        return nameStartsAt([s](std::size_t k) { return swept(s, k); }, i) ? NameAt::yes : NameAt::no;
    }

    // A name from i, a letter, on: letters and digits, whatever products
    // normalising writes among them, up to a "(", which ends it unless a
    // "b" stretch is open there. With an odd number of "b", the stretch
    // runs past the "(" to the next "b"; where no "b" follows in the line,
    // the walk finds no end of the name (nor of any text around it), and
    // the line's value is kNeverResolved, as for a "(" never closed. So it
    // is without a "(" after the letters, where the name runs on to the
    // next "(" all the same, on the line's own level (`depth` 1: inside a
    // group, which may hold no bracket, flat scanning would read the
    // letters as an operand). On that level a name with no "(" after its
    // letters runs on over whatever follows (nameOnLine()).
    static WordRead nameFrom(std::string_view s, std::size_t i, std::size_t depth) {
        std::size_t j = i, stretches = 0;
        for (; kLetters(at(s, j)) || kDigits(at(s, j)); ++j) stretches += at(s, j) == 'b';
        const bool bracket = swept(s, j) == '(';
        if (bracket && stretches % 2 == 0) return {Word::name, j};
        if (stretches % 2 == 1 && (bracket || depth == 1) && s.find('b', j) == std::string_view::npos) {
            return {Word::endless, j};
        }
        if (stretches % 2 == 0 && depth == 1) return nameOnLine(s, j);
        return {Word::declined, 0};
    }

    // online -> { ANY but '(' ')' 'b' } ( '(' | END )
    // A name on the line's own level whose letters end before anything but
    // a "(" (at j): it runs on to the next "(", passing over operators,
    // blanks, markers and all, and what normalising writes among them, for
    // it writes no bracket; that group's value stands in its place. Where
    // no "(" follows, the name's group is the appended "(0)", and the line
    // ends with that group's value, 0, as its last: no "+" follows it. A
    // ")" there closes nothing: where the line then never resolves
    // (closesNothing()), it is read as a name that finds no end; else it is
    // the general way's, as a "b", which opens a stretch, is.
    static WordRead nameOnLine(std::string_view s, std::size_t j) {
        for (;; ++j) {
            const char c = swept(s, j);
            if (c == '(') return {Word::name, j};
            if (j == s.size()) return {Word::appended, j};
            if (c == ')' && closesNothing(s, j)) return {Word::endless, j};
            if (c == ')' || c == 'b' || c == '\0') return {Word::declined, 0};
        }
    }

    // Letters from i on, up to an "x" or what is no letter, where no name
    // starts: an operand text, as no pass reads them (unreadLetters()); it
    // begins with no keyword (those are read before), so its value is 0.
    // Before "(" it runs on past it (swallowedTail()); before an operator,
    // a ")", the end or a blank (token() reads on), it ends there; before a
    // digit or what else is ignored after a number, it runs on as the text
    // after a number does (textAfterNumber(): "p7" is 0).
    static WordRead textFrom(std::string_view s, std::size_t i, std::size_t& swallowed, std::size_t depth) {
        std::size_t j = i;
        while (kLetters(at(s, j)) && at(s, j) != 'x') ++j;
        const bool product = productAfterI(s, j);
        if (!unreadLetters(s, i, product ? j - 1 : j)) return {Word::declined, 0};
        if (product) return {Word::product, j};
        if (swept(s, j) == '(') {
            std::size_t open = swallowed;
            const std::size_t end = swallowedTail(s, j, open);
            if (end == kNoPos) return {Word::declined, 0};
            swallowed = open;
            return {Word::swallowed, end};
        }
        if (endsOperand(s, j) || at(s, j) == ' ') return {Word::text, j};
        if (!kIgnoredAfterNumber(at(s, j))) return {Word::declined, 0};
        // A digit or what else no pass reads, after a letter that no pass
        // reads before it: the rest of the operand text, as after a number.
        const AfterNumber after = textAfterNumber(s, j, swallowed, true, onLine(depth));
        if (after.end == kNoPos) return {Word::declined, 0};
        return {after.brackets ? Word::swallowed : Word::text, after.end};
    }

    // blankOperand -> SPACE {SPACE}, after a group and before OPERATOR, ')' or END
    // Blanks after a group are an operand text of their own, which the walk
    // reads (it is not empty) as the value 0, with an unknown sign, after
    // the group's value: no pass reads a blank, nor a ")" before it, nor an
    // operator or ")" after it. So a frame then holds one value more than
    // the operators between them: every later operator joins the value read
    // one before the one it follows (see feed()), and the last value, that
    // of the appended "(0)" where no other is left over, takes no part. The
    // text holds the group, so it is walked with the appended "+(0)" (the
    // line, or a group holding brackets); before a ")" or the end, that "+"
    // then adds the blanks' 0 in place of the 0 of "(0)". Where the blanks
    // end, or kNoPos where anything else follows them.
    [[gnu::noinline]] static std::size_t blanksAfterGroup(std::string_view s, std::size_t i) {
        std::size_t j = i;
        while (kSpaces(at(s, j))) ++j;
        const char c = swept(s, j);
        return j == s.size() || c == ')' || kOperators(c) ? j : kNoPos;
    }
    // The blanks' value, after the group's, which waits for the operator.
    // The frame is the group's enclosing one, which reads with a reducer.
    // Read with kWaiting, which keeps them; false where too many wait.
    // A frame's values wait in a ring that starts at its waitHead: the
    // newest goes in before that, the rest moving up one.
    [[gnu::always_inline]] bool readBlankOperand() {
        if (waiting_->size == kOnePassMostWaiting) return false;
        OnePassFrame& frame = frames_.back();
        Reducer::Base* const q = waiting_->values.data() + frame.waitFrom;
        const std::size_t n = waiting_->size++ - frame.waitFrom;
        std::copy_backward(q + frame.waitHead, q + n, q + n + 1);
        q[frame.waitHead] = pending_;
        if (n > 0) ++frame.waitHead;  // where the one before it moved
        read(0.0, SignOrigin::unknown);
        last_ = JustRead::empty;
        return true;
    }

    // The operator c after the value just read, for the current frame: it
    // joins the value that has waited longest, where any waits, and the
    // value just read waits in its turn.
    [[gnu::always_inline]] void feed(char c) {
        Reducer& r = reducer();
        if constexpr (kWaiting) feedWaiting(r, frames_.back(), *waiting_, pending_, c);
        else r.op(pending_, c);
    }
    [[gnu::always_inline]] static void feedWaiting(Reducer& r, OnePassFrame& frame, Waiting& waiting,
                                                   Reducer::Base value, char c) {
        Reducer::Base* const q = waiting.values.data() + frame.waitFrom;
        const std::size_t n = waiting.size - frame.waitFrom;
        if (n == 0) {
            r.op(value, c);
            return;
        }
        const Reducer::Base left = q[frame.waitHead];
        q[frame.waitHead] = value;
        frame.waitHead = frame.waitHead + 1 == n ? 0 : frame.waitHead + 1;
        r.op(left, c);
    }

    // swallowed -> '(' {IGNORED} ')', after "pie" on the line's own level
    // After "pie" on the line's own level, "(" begins no product: the
    // operand text "e(...)" runs to the next operator and is e. Read where
    // the group holds only characters that no pass reads and an operator or
    // the end follows it. Inside a group, normalising the group's text again
    // puts a "*" after the "e".
    [[gnu::always_inline]] bool swallowedGroup(std::size_t& i) {
        if (last_ != JustRead::eWithoutProduct || !eWithoutProductAfterPi_ || depth_ != 1 || swept(i) != '(')
            return false;
        std::size_t j = i + 1;
        while (kIgnoredAfterNumber(at(j))) ++j;
        if (swept(j) != ')' || !endsOperand(j + 1)) return false;
        i = j + 1;
        return true;
    }

    // follows -> '(' ['(' | 't'] | DIGIT | '_' | KEYWORD | LETTER | other
    // What begins at i after an operand, for the products side by side.
    [[gnu::always_inline]] Follows follower(std::size_t i) const {
        const char c = swept(i);
        if (c == '(') {
            const char next = swept(i + 1);
            return next == '(' ? Follows::groupInGroup : next == 't' ? Follows::groupOfT : Follows::group;
        }
        if (kDigits(c)) return Follows::digit;
        if (c == kMarker) return Follows::marker;
        return keywordFollows(c, i);
    }
    template <std::size_t k = 0>
    [[gnu::always_inline]] Follows keywordFollows(char c, std::size_t i) const {
        if constexpr (k == std::size(kOnePassKeywords)) {
            // Letters that the implicit products do not read begin no product:
            // the operand text runs on (textAfterNumber()).
            return kNameLetters(c) ? Follows::otherLetter : Follows::other;
        } else {
            if (startsWord<Nth<k>>(i)) return Nth<k>::kKeyword.follows;
            return keywordFollows<k + 1>(c, i);
        }
    }

    // product -> <nothing>, between an operand and what follows it (kSideBySide)
    // Whether normalising puts "*" between the operand just read and what
    // begins at i, in every line that the one pass reads (kSideBySide).
    [[gnu::always_inline]] bool sideBySideProduct(std::size_t i) {
        const Follows next = follower(i);
        if (last_ == JustRead::eWithoutProduct && eWithoutProductAfterPi_ && depth_ > 1 &&
            (next == Follows::group || next == Follows::groupInGroup)) {
            return true;  // "pi*e(" again normalised: the implicit products
        }
        const int pass = kSideBySidePass[static_cast<std::size_t>(last_)][static_cast<std::size_t>(next)];
        nextEWithoutProduct_ = next == Follows::e && pass > kImplicitProducts;
        eWithoutProductAfterPi_ = nextEWithoutProduct_ && last_ == JustRead::pi;
        return pass >= 0 || (next == Follows::other && productAfterRes(i));
    }
    // After "res" pass 6 writes a "*" before anything but an operator, a
    // ")" or a "b" (the loop has read the first two, and the end) that no
    // "(" follows: so before a blank or what else begins no keyword and no
    // name ("res 2", "res,5", "resX"). No pass reads the "s" of "res" but
    // pass 6 (pass 8 before a "_", read before this), and none writes a "("
    // after what follows it; what follows the "*" is an operand, read as
    // after an operator. (Inline: a call here costs the loop of the reader
    // with kWaiting the registers it keeps its state in.)
    [[gnu::always_inline]] bool productAfterRes(std::size_t i) const {
        return last_ == JustRead::res && productBefore(s_, i, last_);
    }

    [[gnu::always_inline]] void open() {
        if (r_ != nullptr) frames_.back().holdsBrackets = true;
        ++frames_.back().untouchedInside;
        r_ = nullptr;
        ++depth_;
    }

    // Where a new frame's waiting values begin.
    [[gnu::always_inline]] std::size_t waitingCount() const { return kWaiting ? waiting_->size : 0; }

    // The current frame's reducer, kept from its first operator on.
    [[gnu::always_inline]] Reducer& reducer() {
        if (r_ == nullptr) {
            --frames_.back().untouchedInside;
            r_ = &frames_.emplace_back(bases_, false, waitingCount()).reducer;
        }
        return *r_;
    }

    // An operand's value, read by the current frame: it waits for the
    // operator after it. A group that closes after one value is that value,
    // and keeps no storage.
    [[gnu::always_inline]] void read(double value, SignOrigin sign) { pending_ = {value, sign}; }

    // The value of the innermost frame; the line and a group holding brackets
    // end with the appended group.
    [[gnu::always_inline]] double close() {
        if (r_ == nullptr) return closeSingle();
        OnePassFrame& frame = frames_.back();
        double value;
        if (frame.holdsBrackets || depth_ == 1) {
            if constexpr (kWaiting) {
                if (waiting_->appendedRead) {  // the appended group was read as a name's
                    value = frame.reducer.finish(pending_);
                    frames_.pop_back();
                    --depth_;
                    return value;
                }
                feed('+');
                Reducer::Base last{0.0, SignOrigin::whole};
                if (waiting_->size > frame.waitFrom) last = waiting_->values[frame.waitFrom + frame.waitHead];
                waiting_->size = frame.waitFrom;
                value = frame.reducer.finish(last);
            } else {
                value = frame.reducer.finishWithZero(pending_);
            }
        } else {
            value = frame.reducer.finish(pending_);
        }
        frames_.pop_back();
        if (--depth_ == 0) return value;
        enclosingReads();
        return value;
    }

    // A group that has read one value and no operator: the reduction of that
    // value alone, 1 * v and then -0 + that, is v. It holds no brackets, which
    // would have given it storage, and it is not the line's own frame.
    [[gnu::always_inline]] double closeSingle() {
        --frames_.back().untouchedInside;
        --depth_;
        enclosingReads();
        return pending_.value;
    }

    // The enclosing frame reads the value of the group just closed.
    [[gnu::always_inline]] void enclosingReads() {
        if (frames_.back().untouchedInside > 0) {  // its first value: it holds brackets
            --frames_.back().untouchedInside;
            frames_.emplace_back(bases_, true, waitingCount());
        }
        r_ = &frames_.back().reducer;
    }

    std::string_view s_;
    double prev_;
    std::vector<OnePassFrame>& frames_;
    Reducer::Bases& bases_;
    // With kWaiting, each frame's values that wait, after those of the
    // frames around it.
    Waiting* waiting_ = nullptr;
    Reducer* r_ = nullptr;                             // the current frame's; none while it is only counted
    Reducer::Base pending_{0.0, SignOrigin::unknown};  // the value before the next operator
    std::size_t depth_ = 1;                            // frames open, the line's own included
    JustRead last_ = JustRead::empty;
    bool nextEWithoutProduct_ = false;
    bool eWithoutProductAfterPi_ = false;  // the "e" comes late after "pi", not after "res"
    std::size_t swallowed_ = 0;            // "(" of the current frame's operand texts still open
};

// Bytes that no reading may touch while it lasts: under AddressSanitizer
// they are poisoned, elsewhere nothing is done.
class Unreadable {
public:
    Unreadable(const char* from, std::size_t size) : from_(from), size_(size) {
        ASAN_POISON_MEMORY_REGION(from_, size_);
    }
    ~Unreadable() { ASAN_UNPOISON_MEMORY_REGION(from_, size_); }
    Unreadable(const Unreadable&) = delete;
    Unreadable& operator=(const Unreadable&) = delete;

private:
    [[maybe_unused]] const char* from_;
    [[maybe_unused]] std::size_t size_;
};

// Reads a text that a NUL follows. Kept apart from the entries, which find
// the storage (onePassStorage): the thread-local access would cost the
// reading loop registers.
template <bool kFlat>
[[gnu::noinline]] OnePassValue readTerminated(std::string_view text, double prev, OnePassStorage& storage) {
    return OnePass<kFlat>(text, prev, storage).run();
}

// Copies the n bytes at `from`, at most kOnePassOnStack, to `to`, in
// copies of a fixed size, which compile to moves through registers. A copy
// of a size known only at run time compiles to "rep movs" here, whose start
// costs more time than the whole of a short line's copy.
[[gnu::always_inline]] inline void copyShort(char* to, const char* from, std::size_t n) {
    if (n >= 16) {
        for (std::size_t k = 0; k + 16 < n; k += 16) std::memcpy(to + k, from + k, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);  // the last 16, which may overlap the ones before
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {  // an empty text's data may be null
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// A longer text than kOnePassOnStack, read from a copy on the heap.
template <bool kFlat>
[[gnu::noinline]] OnePassValue readLong(std::string_view text, double prev) {
    const std::unique_ptr<char[]> copy(new char[text.size() + 1]);  // left uninitialised
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    return readTerminated<kFlat>({copy.get(), text.size()}, prev, onePassStorage());
}

template <bool kFlat>
OnePassValue readOnePass(std::string_view text, double prev) {
    // A final "=" joins the operand text before it, which reads as if it
    // were not there, or follows a group or an operator, and then stands
    // where the appended group's value would otherwise: 0 either way. No
    // pass reads it but the one after "res" ("res=" is "res*="), which the
    // general way reads.
    if (!kFlat && text.ends_with('=')) {
        text.remove_suffix(1);
        if (text.ends_with(kResWord)) return std::nullopt;
    }
    if (text.size() > kOnePassOnStack) return readLong<kFlat>(text, prev);
    // The reader reads a copy of the text with a NUL after it, here on the
    // stack, where a sanitized build marks the rest of the buffer
    // unreadable, so that a read past the NUL is caught there too.
    char copy[kOnePassOnStack + 1];
    const Unreadable past(copy + text.size() + 1, kOnePassOnStack - text.size());
    copyShort(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return readTerminated<kFlat>({copy, text.size()}, prev, onePassStorage());
}

}  // namespace

OnePassValue onePassValue(std::string_view line, double prev) { return readOnePass<false>(line, prev); }

OnePassValue onePassFlatValue(std::string_view text, double prev) { return readOnePass<true>(text, prev); }

}  // namespace tvx
