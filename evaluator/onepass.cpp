// Why one pass gives the general way's result on the lines it reads.
//
// Normalising: the sweep is read character by character (swept()). Every two
// operands that stand side by side are read here only in the pairings where
// one insertion pass puts a "*" between them whatever else the line holds
// (productFollows() names each pass); any other pairing, and anything the
// passes would treat otherwise, is left to the general way. "_" before a
// group or "res" is read as "_1*", as pass 5 writes it. So the operands,
// operators and groups are read in the order of the normalised text.
//
// Walking: in that text every operand stands between operators or brackets,
// so each operand text is one token, with the value operandValue gives it:
// a number through the same toNumber, a keyword its constant. The brackets
// are balanced, so each group is its own bracket's. A group's text holds no
// pairing that normalising it again would change, so a nested call would walk
// exactly what is read here, with "+(0)" after it.
//
// Reducing: each level feeds the same Reducer the walk's lists feed, in the
// same order, a group's value raised whole, an empty operand as 0, and the
// appended group "+(0)" for the line and for every group holding brackets;
// a bracket-free group is reduced as evalFlat reduces it, without one.
#include "evaluator/onepass.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "evaluator/charset.h"
#include "evaluator/operand.h"
#include "evaluator/reduceops.h"

namespace tvx {
namespace {

constexpr CharSet kLineOperators("+-*/^");
constexpr CharSet kLetters("abcdefghijklmnopqrstuvwxyz");

// The sweep's rewriting of single characters.
constexpr std::array<char, 256> kSweep = [] {
    std::array<char, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = static_cast<char>(c);
    table['x'] = '*';
    table['['] = table['{'] = '(';
    table[']'] = table['}'] = ')';
    return table;
}();

// What the operand just read was, for what may stand directly after it.
enum class Last {
    empty,   // no operand before an operator or the end
    number,  // a number, "_" and a number
    pi,
    e,
    lateE,  // an "e" after "pi" or "res": pass 7 or 6 splits it after pass 2
    res,
    group,
};

// A level that has read an operator, or a group's value first. Levels opened
// directly inside one another that have read nothing yet, as in "(((", and a
// group that reads one value and closes, as in "(2)", are only counted: deep
// nesting keeps no storage for them.
struct Level {
    Level(Reducer::Bases& bases, bool brackets) : reducer(bases), holdsBrackets(brackets) {}
    Reducer reducer;
    bool holdsBrackets;
    std::size_t untouchedInside = 0;  // levels inside this one only counted; the last is current
};

// What one evaluation keeps from line to line.
struct Storage {
    std::vector<Level> levels;
    Reducer::Bases bases;
};

// Reads a line, or with kFlat a text as evalFlat reads it. Everything is
// inlined into run(), where the position stays in a register.
template <bool kFlat>
class OnePass {
public:
    OnePass(std::string_view text, double prev, Storage& storage)
        : s_(text), prev_(prev), levels_(storage.levels), bases_(storage.bases) {}

    std::optional<double> run() {
        levels_.clear();
        bases_.clear();
        r_ = &levels_.emplace_back(bases_, false).reducer;
        std::size_t i = 0;
        bool expectOperand = true;
        for (;;) {
            if (expectOperand) {
                if (!operand(i, expectOperand)) return std::nullopt;
                continue;
            }
            const char c = swept(i);
            if (kLineOperators(c)) {
                reducer().op(pending_, c);
                ++i;
                expectOperand = true;
            } else if (c == ')' && !kFlat) {
                if (depth_ == 1) return std::nullopt;
                pending_ = {close(), SignOrigin::whole};
                last_ = Last::group;
                ++i;
            } else if (i == s_.size()) {
                if (depth_ != 1) return std::nullopt;
                return kFlat ? r_->finish(pending_) : close();
            } else if (!kFlat && productFollows(i)) {
                reducer().op(pending_, '*');
                expectOperand = true;
            } else {
                return std::nullopt;
            }
        }
    }

private:
    [[gnu::always_inline]] char at(std::size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

    // The character as the sweep leaves it: "x" multiplies, every bracket is
    // round, and a "-" directly after "^" is the negative marker.
    [[gnu::always_inline]] char swept(std::size_t i) const {
        const char c = at(i);
        if (kFlat) return c;
        if (c == '-') return i > 0 && s_[i - 1] == '^' ? '_' : '-';
        return kSweep[static_cast<unsigned char>(c)];
    }

    [[gnu::always_inline]] bool startsRes(std::size_t i) const {
        return at(i) == 'r' && at(i + 1) == 'e' && at(i + 2) == 's';
    }
    [[gnu::always_inline]] bool startsPi(std::size_t i) const { return at(i) == 'p' && at(i + 1) == 'i'; }

    // Reads what stands at i where an operand is expected: a token, a group
    // opening, a name and its group opening, or nothing (an empty operand).
    // False for anything the one pass leaves to the general way.
    [[gnu::always_inline]] bool operand(std::size_t& i, bool& expectOperand) {
        const char c = swept(i);
        if (c == '(' && !kFlat) {
            open();
            ++i;
            return true;
        }
        if (c == '_') return marker(i, expectOperand);
        if (c == ' ' || kDigits(c)) return number(i, i, false, expectOperand);
        if (startsPi(i)) return token(i + 2, Last::pi, kPi, i, expectOperand);
        if (startsRes(i)) return token(i + 3, Last::res, prev_, i, expectOperand);
        if (c == 'e') return token(i + 1, lateE_ ? Last::lateE : Last::e, kE, i, expectOperand);
        if (kLetters(c)) return name(i);
        if (kLineOperators(c) || (c == ')' && !kFlat) || i == s_.size()) {
            read(0.0, SignOrigin::unknown);  // at the start or after an operator
            last_ = Last::empty;
            expectOperand = false;
            return true;
        }
        return false;
    }

    // "_" and a number, "pi" or "e" is one operand, its value negated as
    // operandValue negates it; before a group or "res" it is "_1*" (or, in a
    // flat text, "_res" is one operand).
    [[gnu::always_inline]] bool marker(std::size_t& i, bool& expectOperand) {
        const std::size_t next = i + 1;
        if (kDigits(at(next))) return number(i, next, true, expectOperand);
        if (startsPi(next)) return token(next + 2, Last::pi, -1.0 * kPi, i, expectOperand);
        if (at(next) == 'e') return token(next + 1, Last::e, -1.0 * kE, i, expectOperand);
        if (kFlat) return startsRes(next) && token(next + 3, Last::res, -1.0 * prev_, i, expectOperand);
        if (swept(next) != '(' && !startsRes(next)) return false;
        reducer().op({-1.0, SignOrigin::unknown}, '*');
        i = next;
        return true;
    }

    // Blanks, then digits with an optional fraction and an optional exponent
    // "E", "E-". `digits` is where the blanks or digits begin, after any marker.
    [[gnu::always_inline]] bool number(std::size_t& i, std::size_t digits, bool negated, bool& expectOperand) {
        std::size_t j = digits;
        while (at(j) == ' ') ++j;
        const std::size_t first = j;
        std::uint64_t m = 0;
        for (; kDigits(at(j)); ++j) m = m * 10 + static_cast<std::uint64_t>(at(j) - '0');
        std::size_t fraction = 0;
        if (j == first) return false;
        if (at(j) == '.') {
            const std::size_t point = ++j;
            for (; kDigits(at(j)); ++j) m = m * 10 + static_cast<std::uint64_t>(at(j) - '0');
            if (j == point) return false;
            fraction = j - point;
        }
        bool exponent = false;
        if (at(j) == 'E') {
            j = digitsAfter(at(j + 1) == '-' ? j + 2 : j + 1);
            exponent = true;
        }
        if (j == kNoDigits || at(j) == '.' || at(j) == 'E') return false;
        // The digits' count bounds m; past it, or with an exponent, the full conversion.
        const bool isShort = !exponent && first == digits && j - first - (fraction > 0) <= kShortDecimalDigits;
        const double value = isShort ? shortDecimalValue(m, fraction) : toNumber(s_.substr(digits, j - digits));
        return token(j, Last::number, negated ? value * -1.0 : value, i, expectOperand);
    }

    static constexpr std::size_t kNoDigits = std::string_view::npos;
    [[gnu::always_inline]] std::size_t digitsAfter(std::size_t j) const {
        const std::size_t first = j;
        while (kDigits(at(j))) ++j;
        return j == first ? kNoDigits : j;
    }

    // The operand that ends at `end`, with any blanks after it, which must
    // then end it: it reads `value` into the level and goes on after it.
    [[gnu::always_inline]] bool token(std::size_t end, Last kind, double value, std::size_t& i, bool& expectOperand) {
        std::size_t j = end;
        while (at(j) == ' ') ++j;
        const bool blanks = j > end;
        if (blanks && (kind == Last::res || !endsOperand(j))) return false;  // "res " multiplies the blank
        read(value, SignOrigin::unknown);
        last_ = kind;
        lateE_ = false;
        i = j;
        expectOperand = false;
        return true;
    }

    [[gnu::always_inline]] bool endsOperand(std::size_t j) const {
        const char c = swept(j);
        return kLineOperators(c) || (c == ')' && !kFlat) || j == s_.size();
    }

    // A name that the one pass knows, directly before a bracket: passed over.
    [[gnu::always_inline]] bool name(std::size_t& i) {
        if (kFlat) return false;
        std::size_t j = i;
        while (kLetters(at(j))) ++j;
        const std::string_view letters = s_.substr(i, j - i);
        if (swept(j) != '(' ||
            std::find(std::begin(kOnePassNames), std::end(kOnePassNames), letters) == std::end(kOnePassNames)) {
            return false;
        }
        open();
        i = j + 1;
        return true;
    }

    // Whether normalising puts "*" between the operand just read and what
    // begins at i, in every line that the one pass reads.
    [[gnu::always_inline]] bool productFollows(std::size_t i) {
        const char c = swept(i);
        const bool opensGroup = c == '(';
        switch (last_) {
            case Last::number:
            case Last::group:
            case Last::pi:
            case Last::res:
                // Pass 6 leaves "res((" alone; names begin with letters that pass 2 reads.
                if (opensGroup) return last_ != Last::res || swept(i + 1) != '(';
                if (c == 'e') lateE_ = last_ == Last::pi || last_ == Last::res;
                return kDigits(c) || c == '_' || kLetters(c);  // passes 1 to 4, 6 and 8
            case Last::e:
                // Pass 2 leaves "e(t" alone and would split a name such as atan.
                if (opensGroup) return swept(i + 1) != 't';
                return kDigits(c) || c == '_' || startsPi(i) || c == 'e' || startsRes(i);
            case Last::lateE:
            case Last::empty: return false;
        }
        return false;
    }

    [[gnu::always_inline]] void open() {
        if (r_ != nullptr) levels_.back().holdsBrackets = true;
        ++levels_.back().untouchedInside;
        r_ = nullptr;
        ++depth_;
    }

    // The current level's reducer, kept from its first operator on.
    [[gnu::always_inline]] Reducer& reducer() {
        if (r_ == nullptr) {
            --levels_.back().untouchedInside;
            r_ = &levels_.emplace_back(bases_, false).reducer;
        }
        return *r_;
    }

    // An operand's value, read by the current level: it waits for the
    // operator after it. A group that closes after one value is that value,
    // and keeps no storage.
    [[gnu::always_inline]] void read(double value, SignOrigin sign) { pending_ = {value, sign}; }

    // The value of the innermost level; the line and a group holding brackets
    // end with the appended group.
    [[gnu::always_inline]] double close() {
        if (r_ == nullptr) return closeSingle();
        Level& level = levels_.back();
        double value;
        if (level.holdsBrackets || depth_ == 1) {
            level.reducer.op(pending_, '+');
            value = level.reducer.finish({0.0, SignOrigin::whole});
        } else {
            value = level.reducer.finish(pending_);
        }
        levels_.pop_back();
        if (--depth_ == 0) return value;
        enclosingReads();
        return value;
    }

    // A group that has read one value and no operator: the reduction of that
    // value alone, 1 * v and then -0 + that, is v. It holds no brackets, which
    // would have given it storage, and it is not the line's own level.
    [[gnu::always_inline]] double closeSingle() {
        --levels_.back().untouchedInside;
        --depth_;
        enclosingReads();
        return pending_.value;
    }

    // The enclosing level reads the value of the group just closed.
    [[gnu::always_inline]] void enclosingReads() {
        if (levels_.back().untouchedInside > 0) {  // its first value: it holds brackets
            --levels_.back().untouchedInside;
            levels_.emplace_back(bases_, true);
        }
        r_ = &levels_.back().reducer;
    }

    std::string_view s_;
    double prev_;
    std::vector<Level>& levels_;
    Reducer::Bases& bases_;
    Reducer* r_ = nullptr;                             // the current level's; none while it is only counted
    Reducer::Base pending_{0.0, SignOrigin::unknown};  // the value before the next operator
    std::size_t depth_ = 1;                            // levels open, the line's own included
    Last last_ = Last::empty;
    bool lateE_ = false;
};

// The levels are kept from line to line; nothing evaluated in one pass
// evaluates another line meanwhile.
Storage& storage() {
    thread_local Storage kept;
    return kept;
}

}  // namespace

std::optional<double> evalOnePass(std::string_view line, double prev) {
    return OnePass<false>(line, prev, storage()).run();
}

std::optional<double> evalOnePassFlat(std::string_view text, double prev) {
    return OnePass<true>(text, prev, storage()).run();
}

}  // namespace tvx
