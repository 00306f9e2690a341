// Flat scanning: a bracket-free text is cut into operands at its operator
// characters, each operand becomes a double, and the lists are reduced.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/evalflat.h"
#include "evaluator/notation.h"
#include "evaluator/onepass.h"
#include "evaluator/operand.h"
#include "evaluator/readingnotes.h"
#include "evaluator/reduceops.h"
#include "evaluator/workingtext.h"

namespace tvx {
namespace {

// text -> { CHAR | ('[' | ']') ANY }: the bracket and the character after it read as that character
// Deletes "[" and "]"; the character that moves into a deleted bracket's place is
// passed over, so of two adjacent brackets only the first goes. Columns, where
// kept, follow their characters.
void removeSquareBrackets(std::string& text, Origins* columns) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[' || text[i] == ']') ++i;
        if (i >= text.size()) break;
        if (columns != nullptr) (*columns)[kept] = (*columns)[i];
        text[kept++] = text[i];
    }
    text.resize(kept);
    if (columns != nullptr) columns->resize(kept);
}

// Flat scanning's lists, kept from line to line, one set a thread.
// Re-entry: a scan fills them and reduces them before any other flat scan
// begins; an operand's value, read in between, scans nothing.
OpLists& flatLists() {
    thread_local OpLists kept;
    return kept;
}

// flat text -> operand { OPERAND-END operand } '=', with
// operand -> { CHAR | LETTER-MINUS '-' }
// Scans a text that ends with "=" into the lists, each operand's value from
// `value(operand, first character)`.
template <typename OperandValue>
const OpLists& scan(const std::string& t, OperandValue value) {
    OpLists& lists = flatLists();
    lists.clear();
    std::size_t start = 0;  // first character of the current operand
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (kLetterMinus(t[i]) && i + 1 < t.size() && t[i + 1] == '-') {
            i += 2;  // the pair stays in the operand; the next character is read at once
        }
        if (!kFlatOperandEnds(t[i])) continue;
        lists.addValue(value(std::string_view(t).substr(start, i - start), start), SignOrigin::unknown);
        lists.ops.push_back(t[i]);
        start = i + 1;
    }
    return lists;
}

}  // namespace

void prepareFlat(std::string& text, Origins* columns) {
    if (text.empty() || text.back() != '=') {
        text += '=';
        if (columns != nullptr) columns->push_back(columns->empty() ? 1 : columns->back());
    }
    removeSquareBrackets(text, columns);
}

double flatValue(std::string* text, double prev, Observer* observer, OriginsView origins) {
    endAtFirstNul(text);
    const std::size_t length = text->size();
    if (text->empty() || text->back() != '=') *text += '=';
    const std::string& t = *text;
    if (observer == nullptr) {
        return reduceOps(
            scan(t, [prev](std::string_view operand, std::size_t) { return operandValue(operand, prev); }));
    }
    const auto column = [&](std::size_t i) { return origins[std::min(i, length > 0 ? length - 1 : 0)]; };
    std::vector<ValueSpan> spans;
    const OpLists& lists = scan(t, [&](std::string_view operand, std::size_t at) {
        const std::size_t op = at + operand.size();
        if (operand.find_first_not_of(' ') == std::string_view::npos) {
            const char before = at > 0 ? t[at - 1] : '\0';
            noteEmptyOperand(before, column(at - 1), t[op], column(op), op + 1 == t.size(), *observer);
            spans.push_back({column(op), column(op), true});
            return operandValue(operand, prev);
        }
        spans.push_back({column(at), column(op - 1), false});
        return noteOperand(operand, prev, origins.subspan(at), *observer);
    });
    noteIgnoredAfterEquals(lists, spans, *observer);
    notePowers(lists, spans, *observer);
    return reduceOps(lists);
}

double flatGroupValue(std::string_view group, double prev, std::string& text) {
    if (const OnePassValue value = onePassFlatValue(group, prev); value.read) return value.value;
    text.assign(group);
    return flatValue(&text, prev, nullptr, {});
}

}  // namespace tvx
