// Input normalisation: a character sweep, the appended group "+(0)", then eight
// insertion passes in a fixed order, each run to its end before the next.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "evaluator.h"

namespace tvx {
namespace {

using Pos = std::ptrdiff_t;

// Reads the text with the positions outside it: before the first character a
// character that no condition names, past the end NUL.
class Chars {
public:
    explicit Chars(const std::string& text) : text_(text) {}
    char operator()(Pos i) const {
        if (i < 0) return kOutside;
        return static_cast<std::size_t>(i) < text_.size() ? text_[static_cast<std::size_t>(i)] : '\0';
    }

private:
    static constexpr char kOutside = '\x01';
    const std::string& text_;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }
bool isNameLetter(char c) { return isOneOf(c, "asctlperdqg"); }

void sweepCharacters(std::string& t) {
    Chars at(t);
    for (std::size_t j = 0; j < t.size(); ++j) {
        const char next = at(static_cast<Pos>(j) + 1);
        if (t[j] == 'x') t[j] = '*';
        if (t[j] == '[' || t[j] == '{') t[j] = '(';
        if (t[j] == ']' || t[j] == '}') t[j] = ')';
        if (t[j] == '^' && next == '-') t[j + 1] = '_';
        if (t[j] == 'E' && next == '_') t[j + 1] = '-';
        if (isOneOf(t[j], "BOH") && next == '_') t[j + 1] = '-';
    }
}

// An operand ends at i: a digit, the "i" of "pi", the constant "e", or ")".
bool operandEnds(const Chars& t, Pos i) {
    return isDigit(t(i)) || (t(i) == 'i' && t(i + 1) != 'e') ||
           (t(i) == 'e' && !isOneOf(t(i - 1), "rsi") && t(i + 2) != 't') || t(i) == ')';
}

// What follows i can join it in a product: "(" or a name letter.
bool productFollows(const Chars& t, Pos i) {
    return t(i + 1) == '(' || (isNameLetter(t(i + 1)) && t(i + 1) != 'g') ||
           (t(i + 1) == 'g' && t(i - 1) != 'd');
}

bool groupsSideBySide(const Chars& t, Pos i) { return t(i) == ')' && t(i + 1) == '('; }

bool implicitProduct(const Chars& t, Pos i) { return operandEnds(t, i) && productFollows(t, i); }

bool numberAfterGroup(const Chars& t, Pos i) { return isDigit(t(i)) && t(i - 1) == ')'; }

bool numberAfterConstant(const Chars& t, Pos i) {
    const char n = t(i + 1);
    return (isDigit(n) || n == 'p' || n == 'e') &&
           ((t(i) == 'i' && n != 'e') || (t(i) == 'e' && t(i - 1) != 'i'));
}

bool markerBeforeGroupOrRes(const Chars& t, Pos i) {
    return t(i) == '_' &&
           (t(i + 1) == '(' || (t(i + 1) == 'r' && t(i + 2) == 'e' && t(i + 3) == 's'));
}

bool operandAfterRes(const Chars& t, Pos i) {
    return t(i - 2) == 'r' && t(i - 1) == 'e' && t(i) == 's' && t(i + 2) != '(' &&
           !isOneOf(t(i + 1), "+-*/^)b");
}

bool constantsSideBySide(const Chars& t, Pos i) {
    return (t(i) == 'e' || (t(i - 1) == 'p' && t(i) == 'i')) &&
           ((t(i + 1) == 'p' && t(i + 2) == 'i') || t(i + 1) == 'e');
}

bool markerAfterOperand(const Chars& t, Pos i) {
    return t(i + 1) == '_' && !isOneOf(t(i), "+-*/^(");
}

struct Pass {
    bool (*holds)(const Chars&, Pos);
    const char* inserted;
    Pos offset;  // 1: after position i, 0: before it
};

constexpr Pass kPasses[] = {
    {groupsSideBySide, "*", 1},      {implicitProduct, "*", 1},
    {numberAfterGroup, "*", 0},      {numberAfterConstant, "*", 1},
    {markerBeforeGroupOrRes, "1*", 1}, {operandAfterRes, "*", 1},
    {constantsSideBySide, "*", 1},   {markerAfterOperand, "*", 1},
};

// Farthest a condition reads past its position i.
constexpr Pos kLookAhead = 3;

// A pass rescans from the start after every insertion. An insertion at place p
// changes only positions >= p, and the condition at j reads no further than
// j + 3, so every j < p - 3 still fails as it did in the scan that found the
// match; the rescan's first match is at or after p - 3, and resuming there
// gives the same text.
void runPass(std::string& text, const Pass& pass) {
    Pos i = 0;
    while (static_cast<std::size_t>(i) < text.size()) {
        Chars at(text);
        if (!pass.holds(at, i)) {
            ++i;
            continue;
        }
        const Pos place = i + pass.offset;
        text.insert(static_cast<std::size_t>(place), pass.inserted);
        i = std::max<Pos>(0, place - kLookAhead);
    }
}

}  // namespace

void normArith(std::string& text) {
    text.resize(std::strlen(text.c_str()));  // the text ends at its first NUL
    sweepCharacters(text);
    text += "+(0)";
    for (const Pass& pass : kPasses) runPass(text, pass);
}

}  // namespace tvx
