// The conditions of the insertion passes, and where they hold.
#include "evaluator/passes.h"

#include <bit>

namespace tvx {
namespace {

constexpr CharSet kAfterResNoProduct("+-*/^)b");
// An "e" after one of these is a letter of a word ("res", "sec", "pie"), not the constant.
constexpr CharSet kLettersBeforeWordE("rsi");

// An operand ends at i: a digit, the "i" of "pi", the constant "e", or ")".
bool operandEnds(const Chars& t, Pos i) {
    return kDigits(t(i)) || (t(i) == 'i' && t(i + 1) != 'e') ||
           (t(i) == 'e' && !kLettersBeforeWordE(t(i - 1)) && t(i + 2) != 't') || t(i) == ')';
}

// What follows i can join it in a product: "(" or a name letter.
bool joinsProduct(const Chars& t, Pos i) {
    return t(i + 1) == '(' || (kNameLetters(t(i + 1)) && t(i + 1) != 'g') || (t(i + 1) == 'g' && t(i - 1) != 'd');
}

}  // namespace

bool groupsSideBySide(const Chars& t, Pos i) { return t(i) == ')' && t(i + 1) == '('; }

bool implicitProduct(const Chars& t, Pos i) { return operandEnds(t, i) && joinsProduct(t, i); }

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

bool mayInsertAt(char before, char here, char after) {
    return ((passesOfPair(here, after) & kPairAtPosition) | (passesOfPair(before, here) & ~kPairAtPosition)) != 0;
}

bool insertionAt(std::string_view text, Pos i) {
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

}  // namespace tvx
