// The evaluator's entry: normalise, label the brackets with level numbers, walk
// the text into groups, names and operand texts, and reduce what the walk found.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "callstorage.h"
#include "charset.h"
#include "evaluator.h"

namespace tvx {
namespace {

char charAt(std::string_view t, std::size_t i) { return i < t.size() ? t[i] : '\0'; }

constexpr CharSet kNameStarts("qsctadlg");
constexpr CharSet kMarkedNameStarts("gsctaldr");
constexpr CharSet kOperators("+-*/^");
constexpr CharSet kLetterMinus("EOBH");
constexpr CharSet kGA("ga");

// Names are letter runs before a group that the walk passes over (sin, rad, ...).
bool startsName(std::string_view t, std::size_t w) {
    const char c = t[w];
    if (kNameStarts(c)) return true;
    if (c == 'r') {
        return (charAt(t, w + 1) == 'a' && charAt(t, w + 2) == 'd') ||
               (charAt(t, w + 3) == 't' && !kGA(charAt(t, w + 4)));
    }
    return c == '_' && kMarkedNameStarts(charAt(t, w + 1));
}

// The "(" that ends a name starting at w; a "b ... b" stretch belongs to the name.
std::optional<std::size_t> nameEnd(std::string_view t, std::size_t w) {
    for (std::size_t j = w; j < t.size(); ++j) {
        if (t[j] == '(') return j;
        if (t[j] == 'b') {
            j = t.find('b', j + 1);
            if (j == std::string_view::npos) return std::nullopt;
        }
    }
    return std::nullopt;
}

// The operator that ends the operand text starting at w; a "-" directly after
// an "E", "O", "B" or "H" of the operand belongs to it.
std::size_t operandEnd(std::string_view t, std::size_t w) {
    std::size_t j = w;
    for (; j < t.size(); ++j) {
        if (!kOperators(t[j])) continue;
        if (t[j] == '-' && j > w && kLetterMinus(t[j - 1])) continue;
        break;
    }
    return j;
}

std::optional<double> evalChecked(std::string& text, double prev);

bool holdsBrackets(std::string_view t) {
    return std::memchr(t.data(), '(', t.size()) != nullptr || std::memchr(t.data(), ')', t.size()) != nullptr;
}

// Appends the walk's values and operators to the call's lists.
class Walk {
public:
    Walk(std::string_view text, CallStorage& call, double prev) : text_(text), call_(call), prev_(prev) {
        call_.triArith.clear();
        call_.arTrig.clear();
        call_.sig.clear();
    }

    // Walks the whole text; empty when a group or a name has no end.
    std::optional<double> run() {
        std::size_t w = 0;
        while (w < text_.size()) {
            std::optional<std::size_t> next;
            if (call_.levels.level(w) > 0) next = group(w);
            else if (startsName(text_, w)) next = nameEnd(text_, w);
            else next = operand(w);
            if (!next) return std::nullopt;
            w = *next;
        }
        return reduce();
    }

private:
    void addValue(double v, int flag) {
        call_.triArith.push_back(v);
        call_.sig.push_back(flag);
    }

    // A group: its value, flagged as a group's. Goes on after its ")", or ends.
    std::optional<std::size_t> group(std::size_t w) {
        const int close = call_.levels.next(w);
        if (close == kNoEnd) return std::nullopt;
        const auto end = static_cast<std::size_t>(close);
        const std::string_view inner = text_.substr(w + 1, end - w - 1);
        call_.pas.assign(inner);
        const std::optional<double> value =
            holdsBrackets(inner) ? evalChecked(call_.pas, prev_) : evalFlat(call_.pas, prev_);
        if (!value) return std::nullopt;
        addValue(*value, kSignWhole);
        afterGroup_ = true;
        return end + 1;  // past the last character, the walk ends
    }

    // An operand text and the operator that ends it.
    std::optional<std::size_t> operand(std::size_t w) {
        const std::size_t op = operandEnd(text_, w);
        if (op == text_.size()) return op;  // unreachable: the text ends with a group
        call_.arTrig.push_back(text_[op]);
        if (op > w) {
            flatText_.assign(text_.substr(w, op - w));
            addValue(evalFlat(flatText_, prev_), kSignUnknown);
        } else if (!afterGroup_) {
            addValue(0.0, kSignUnknown);  // at the start or after an operator
        }
        afterGroup_ = false;
        return op + 1;
    }

    double reduce() {
        const std::size_t opCount = call_.arTrig.size();
        const std::size_t values = std::max(call_.triArith.size(), opCount + 1);
        call_.triArith.resize(values, 0.0);
        call_.sig.resize(values, kSignUnknown);
        call_.arTrig.push_back('\0');
        return reduceOps({call_.triArith, call_.arTrig, call_.sig}, opCount);
    }

    std::string_view text_;
    CallStorage& call_;
    double prev_;
    bool afterGroup_ = false;
    std::string flatText_;
};

std::optional<double> evalChecked(std::string& text, double prev) {
    normArith(text);
    StorageLease call;
    if (!call->levels.label(text)) return std::nullopt;
    return Walk(text, *call, prev).run();
}

}  // namespace

double evalArith(std::string& text, double prev) {
    return evalChecked(text, prev).value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace tvx
