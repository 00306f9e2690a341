// Flat scanning: a bracket-free text is cut into operands at its operator
// characters, each operand becomes a double, and the lists are reduced.
#include <string>
#include <string_view>

#include "evaluator/charset.h"
#include "evaluator/evaluator.h"
#include "evaluator/operand.h"
#include "evaluator/reduceops.h"
#include "evaluator/text.h"

namespace tvx {
namespace {

constexpr CharSet kEndsFlatOperand("*+-/^=");

// Deletes "[" and "]"; the character that moves into a deleted bracket's place is
// passed over, so of two adjacent brackets only the first goes.
void removeSquareBrackets(std::string& text) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[' || text[i] == ']') {
            if (++i < text.size()) text[kept++] = text[i];
        } else {
            text[kept++] = text[i];
        }
    }
    text.resize(kept);
}

}  // namespace

double evalFlat(std::string* text, double prev) {
    endAtFirstNul(text);
    std::string& t = *text;
    if (t.empty() || t.back() != '=') t += '=';
    removeSquareBrackets(t);

    // The lists are kept from call to call; evalFlat never runs inside itself.
    thread_local OpLists lists;
    lists.clear();
    std::size_t start = 0;  // first character of the current operand
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (kLetterMinus(t[i]) && i + 1 < t.size() && t[i + 1] == '-') {
            i += 2;  // the pair stays in the operand; the next character is read at once
        }
        if (!kEndsFlatOperand(t[i])) continue;
        lists.addValue(operandValue(std::string_view(t).substr(start, i - start), prev), SignOrigin::unknown);
        lists.ops.push_back(t[i]);
        start = i + 1;
    }
    return reduceOps(lists);
}

}  // namespace tvx
