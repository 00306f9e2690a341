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
// so each operand text is one token, converted by operandValue as the walk
// converts it; the brackets are balanced, so each group is its own bracket's.
// A group's text holds no pairing that normalising it again would change,
// so a nested call would walk exactly what is read here, with "+(0)" after it.
//
// Reducing: each level feeds the same Reducer the walk's lists feed, in the
// same order, a group's value raised whole, an empty operand as 0, and the
// appended group "+(0)" for the line and for every group holding brackets;
// a bracket-free group is reduced as evalFlat reduces it, without one.
#include "evaluator/onepass.h"

#include <algorithm>
#include <string>
#include <vector>

#include "evaluator/charset.h"
#include "evaluator/operand.h"
#include "evaluator/reduceops.h"

namespace tvx {
namespace {

constexpr CharSet kLineOperators("+-*/^");
constexpr CharSet kLetters("abcdefghijklmnopqrstuvwxyz");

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

struct Level {
    Reducer reducer;
    bool holdsBrackets = false;
};

class OnePass {
public:
    OnePass(std::string_view text, double prev, bool flat, std::vector<Level>& levels)
        : s_(text), prev_(prev), flat_(flat), levels_(levels) {}

    std::optional<double> run() {
        levels_.clear();
        levels_.emplace_back();
        std::size_t i = 0;
        bool expectOperand = true;
        for (;;) {
            if (expectOperand) {
                if (!operand(i, expectOperand)) return std::nullopt;
                continue;
            }
            const char c = swept(i);
            if (kLineOperators(c)) {
                levels_.back().reducer.op(c);
                ++i;
                expectOperand = true;
            } else if (c == ')' && !flat_) {
                if (levels_.size() == 1) return std::nullopt;
                const double value = close();
                levels_.back().reducer.value(value, SignOrigin::whole);
                last_ = Last::group;
                ++i;
            } else if (i == s_.size()) {
                if (levels_.size() != 1) return std::nullopt;
                return flat_ ? levels_.back().reducer.finish() : close();
            } else if (!flat_ && productFollows(i)) {
                levels_.back().reducer.op('*');
                expectOperand = true;
            } else {
                return std::nullopt;
            }
        }
    }

private:
    char at(std::size_t i) const { return i < s_.size() ? s_[i] : '\0'; }

    // The character as the sweep leaves it: "x" multiplies, every bracket is
    // round, and a "-" directly after "^" is the negative marker.
    char swept(std::size_t i) const {
        const char c = at(i);
        if (flat_) return c;
        switch (c) {
            case 'x': return '*';
            case '[':
            case '{': return '(';
            case ']':
            case '}': return ')';
            case '-': return i > 0 && s_[i - 1] == '^' ? '_' : '-';
            default: return c;
        }
    }

    bool startsRes(std::size_t i) const { return s_.substr(std::min(i, s_.size()), 3) == "res"; }
    bool startsPi(std::size_t i) const { return at(i) == 'p' && at(i + 1) == 'i'; }

    // Reads what stands at i where an operand is expected: a token, a group
    // opening, a name and its group opening, or nothing (an empty operand).
    // False for anything the one pass leaves to the general way.
    bool operand(std::size_t& i, bool& expectOperand) {
        const char c = swept(i);
        if (c == '(' && !flat_) {
            open();
            ++i;
            return true;
        }
        if (c == '_') return marker(i, expectOperand);
        if (c == ' ' || kDigits(c)) return number(i, i, expectOperand);
        if (startsPi(i)) return token(i, i + 2, Last::pi, expectOperand);
        if (startsRes(i)) return token(i, i + 3, Last::res, expectOperand);
        if (c == 'e') return token(i, i + 1, lateE_ ? Last::lateE : Last::e, expectOperand);
        if (kLetters(c)) return name(i);
        if (kLineOperators(c) || (c == ')' && !flat_) || i == s_.size()) {
            levels_.back().reducer.value(0.0, SignOrigin::unknown);  // at the start or after an operator
            last_ = Last::empty;
            expectOperand = false;
            return true;
        }
        return false;
    }

    // "_" and a number, "pi" or "e" is one operand; before a group or "res"
    // it is "_1*" (or, in a flat text, "_res" is one operand).
    bool marker(std::size_t& i, bool& expectOperand) {
        const std::size_t next = i + 1;
        if (kDigits(at(next))) return number(i, next, expectOperand);
        if (startsPi(next)) return token(i, next + 2, Last::pi, expectOperand);
        if (at(next) == 'e') return token(i, next + 1, Last::e, expectOperand);
        if (flat_) return startsRes(next) && token(i, next + 3, Last::res, expectOperand);
        if (swept(next) != '(' && !startsRes(next)) return false;
        levels_.back().reducer.value(operandValue("_1", prev_), SignOrigin::unknown);
        levels_.back().reducer.op('*');
        i = next;
        return true;
    }

    // Blanks, then digits with an optional fraction and an optional exponent
    // "E", "E-". `digits` is where the digits begin.
    bool number(std::size_t& i, std::size_t digits, bool& expectOperand) {
        std::size_t j = digits;
        while (at(j) == ' ') ++j;
        const std::size_t first = j;
        while (kDigits(at(j))) ++j;
        if (j == first) return false;
        if (at(j) == '.') j = digitsAfter(j + 1);
        if (j == kNoDigits) return false;
        if (at(j) == 'E') j = digitsAfter(at(j + 1) == '-' ? j + 2 : j + 1);
        if (j == kNoDigits || at(j) == '.' || at(j) == 'E') return false;
        return token(i, j, Last::number, expectOperand);
    }

    static constexpr std::size_t kNoDigits = std::string_view::npos;
    std::size_t digitsAfter(std::size_t j) const {
        const std::size_t first = j;
        while (kDigits(at(j))) ++j;
        return j == first ? kNoDigits : j;
    }

    // The operand text from i to end, with any blanks after it, which must
    // then end it. Its value as the walk converts it.
    bool token(std::size_t& i, std::size_t end, Last kind, bool& expectOperand) {
        std::size_t j = end;
        while (at(j) == ' ') ++j;
        const bool blanks = j > end;
        if (blanks && (kind == Last::res || !endsOperand(j))) return false;  // "res " multiplies the blank
        levels_.back().reducer.value(valueOf(i, j), SignOrigin::unknown);
        last_ = kind;
        lateE_ = false;
        i = j;
        expectOperand = false;
        return true;
    }

    bool endsOperand(std::size_t j) const {
        const char c = swept(j);
        return kLineOperators(c) || (c == ')' && !flat_) || j == s_.size();
    }

    // A "-" that the sweep made the marker is converted as the marker.
    double valueOf(std::size_t i, std::size_t j) {
        const std::string_view text = s_.substr(i, j - i);
        if (at(i) != '-') return operandValue(text, prev_);
        marked_.assign(text);
        marked_[0] = '_';
        return operandValue(marked_, prev_);
    }

    // A name that the one pass knows, directly before a bracket: passed over.
    bool name(std::size_t& i) {
        if (flat_) return false;
        std::size_t j = i;
        while (kLetters(at(j))) ++j;
        const std::string_view letters = s_.substr(i, j - i);
        if (swept(j) != '(' || std::find(std::begin(kOnePassNames), std::end(kOnePassNames), letters) ==
                                   std::end(kOnePassNames)) {
            return false;
        }
        open();
        i = j + 1;
        return true;
    }

    // Whether normalising puts "*" between the operand just read and what
    // begins at i, in every line that the one pass reads.
    bool productFollows(std::size_t i) {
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

    void open() {
        levels_.back().holdsBrackets = true;
        levels_.emplace_back();
    }

    // The value of the innermost level; the line and a group holding brackets
    // end with the appended group.
    double close() {
        Level& level = levels_.back();
        if (level.holdsBrackets || levels_.size() == 1) {
            level.reducer.op('+');
            level.reducer.value(0.0, SignOrigin::whole);
        }
        const double value = level.reducer.finish();
        levels_.pop_back();
        return value;
    }

    std::string_view s_;
    double prev_;
    bool flat_;
    std::vector<Level>& levels_;
    Last last_ = Last::empty;
    bool lateE_ = false;
    std::string marked_;
};

std::optional<double> evaluate(std::string_view text, double prev, bool flat) {
    // The levels are kept from line to line; nothing evaluated in one pass
    // evaluates another line meanwhile.
    thread_local std::vector<Level> levels;
    return OnePass(text, prev, flat, levels).run();
}

}  // namespace

std::optional<double> evalOnePass(std::string_view line, double prev) { return evaluate(line, prev, false); }

std::optional<double> evalOnePassFlat(std::string_view text, double prev) { return evaluate(text, prev, true); }

}  // namespace tvx
