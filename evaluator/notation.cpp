// The keywords of an operand text.
#include "evaluator/notation.h"

namespace tvx {
namespace {

// A negated keyword is the marker and a plain keyword of the same value,
// maybe after "[".
constexpr bool markedForms() {
    for (const Keyword& k : kKeywords) {
        std::string_view text = k.text;
        if (text.starts_with('[')) text.remove_prefix(1);
        if (k.negated != text.starts_with(kMarker)) return false;
        if (!k.negated) continue;
        text.remove_prefix(1);
        bool found = false;
        for (const Keyword& plain : kKeywords) {
            found = found || (!plain.negated && plain.text == text && plain.isRes == k.isRes &&
                              (k.isRes || plain.constant == k.constant));
        }
        if (!found) return false;
    }
    return true;
}
static_assert(markedForms(), "each negated keyword is the marker and a plain one");

}  // namespace

const Keyword* keywordAt(std::string_view operand) {
    if (operand.empty() || kDigits(operand[0])) return nullptr;
    for (const Keyword& k : kKeywords) {
        if (operand.starts_with(k.text)) return &k;
    }
    return nullptr;
}

}  // namespace tvx
