// The evaluator's entry: normalise, label the brackets with level numbers, walk
// the text into groups, names and operand texts, and reduce what the walk found.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "evaluator.h"

namespace tvx {
namespace {

constexpr int kNoEnd = -1;

// Lists of one call: values, operators and sign-origin flags, as the walk
// appends them. Entries the walk never writes read as 0.0, NUL and -1.
struct WalkLists {
    std::vector<double> triArith;
    std::vector<char> arTrig;
    std::vector<int> sig;

    explicit WalkLists(std::size_t capacity) {
        triArith.reserve(capacity);
        arTrig.reserve(capacity);
        sig.reserve(capacity);
    }
    void addValue(double v, int flag) {
        triArith.push_back(v);
        sig.push_back(flag);
    }
    double reduce() {
        const std::size_t opCount = arTrig.size();
        const std::size_t values = std::max(triArith.size(), opCount + 1);
        triArith.resize(values, 0.0);
        sig.resize(values, kSignUnknown);
        arTrig.push_back('\0');
        return reduceOps({triArith, arTrig, sig}, opCount);
    }
};

// Level numbers: the n-th "(" gets n, a ")" the level found by counting labels.
// Each label's positions are kept in order, so that counting "the positions
// labelled L from s on" is a search in one sorted list, not a pass over the text.
class Levels {
public:
    // Labels every position; empty when the search for a ")" would never finish.
    static std::optional<std::vector<int>> label(std::string_view text) {
        Levels levels;
        std::vector<int> parent(text.size(), 0);
        for (std::size_t p = 0; p < text.size(); ++p) {
            int level = 0;
            if (text[p] == '(') {
                level = levels.open();
            } else if (text[p] == ')') {
                const std::optional<int> found = levels.close();
                if (!found) return std::nullopt;
                level = *found;
            }
            parent[p] = level;
            levels.positions_[static_cast<std::size_t>(level)].push_back(static_cast<int>(p));
        }
        return parent;
    }

private:
    std::vector<std::vector<int>> positions_{1};  // positions_[L]: positions labelled L
    int current_ = 0;

    int open() {
        positions_.emplace_back();
        return current_ = static_cast<int>(positions_.size()) - 1;
    }

    // First pass: counting level L from position `from` on, the second label
    // found steps the level down and counting goes on after it. Later passes
    // start over whenever the count reaches 2, so only a level's total matters:
    // two or more step down, exactly one ends the search, none repeats the same
    // pass for ever.
    std::optional<int> close() {
        int level = current_;
        int from = 0;
        while (level >= 0) {
            const auto& at = positions_[static_cast<std::size_t>(level)];
            const auto next = std::lower_bound(at.begin(), at.end(), from);
            const auto left = at.end() - next;
            if (left == 1) return current_ = level;
            if (left == 0) break;
            from = next[1] + 1;
            --level;
        }
        for (; level >= 0; --level) {
            const std::size_t labelled = positions_[static_cast<std::size_t>(level)].size();
            if (labelled == 1) return current_ = level;
            if (labelled == 0) return std::nullopt;
        }
        return std::nullopt;  // below level 0 nothing is ever counted
    }
};

// For every position, the next position with the same level number.
std::vector<int> nextSameLevel(const std::vector<int>& parent) {
    std::vector<int> next(parent.size(), kNoEnd);
    std::vector<int> last;
    for (std::size_t p = 0; p < parent.size(); ++p) {
        const auto level = static_cast<std::size_t>(parent[p]);
        if (level == 0) continue;
        if (last.size() <= level) last.resize(level + 1, kNoEnd);
        if (last[level] != kNoEnd) next[static_cast<std::size_t>(last[level])] = static_cast<int>(p);
        last[level] = static_cast<int>(p);
    }
    return next;
}

char charAt(std::string_view t, std::size_t i) { return i < t.size() ? t[i] : '\0'; }

bool isOneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Names are letter runs before a group that the walk passes over (sin, rad, ...).
bool startsName(std::string_view t, std::size_t w) {
    const char c = t[w];
    if (isOneOf(c, "qsctadlg")) return true;
    if (c == 'r') {
        return (charAt(t, w + 1) == 'a' && charAt(t, w + 2) == 'd') ||
               (charAt(t, w + 3) == 't' && !isOneOf(charAt(t, w + 4), "ga"));
    }
    return c == '_' && isOneOf(charAt(t, w + 1), "gsctaldr");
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
        if (!isOneOf(t[j], "+-*/^")) continue;
        if (t[j] == '-' && j > w && isOneOf(t[j - 1], "EOBH")) continue;
        break;
    }
    return j;
}

std::optional<double> evalChecked(std::string& text, double prev);

// Value of a group text: nested brackets go round again, the rest is flat.
std::optional<double> evalGroup(std::string_view inner, double prev) {
    std::string pas(inner);
    if (pas.find_first_of("()") == std::string::npos) return evalFlat(pas, prev);
    return evalChecked(pas, prev);
}

// Walks the normalised text into the lists; empty when a group or name has no end.
std::optional<double> walk(std::string_view text, const std::vector<int>& parent, double prev) {
    const std::vector<int> next = nextSameLevel(parent);
    WalkLists lists(text.size() + 2);
    bool afterGroup = false;
    std::size_t w = 0;
    while (w < text.size()) {
        if (parent[w] > 0) {
            if (next[w] == kNoEnd) return std::nullopt;
            const auto close = static_cast<std::size_t>(next[w]);
            const std::optional<double> value = evalGroup(text.substr(w + 1, close - w - 1), prev);
            if (!value) return std::nullopt;
            lists.addValue(*value, kSignWhole);
            if (close + 1 == text.size()) break;
            w = close + 1;
            afterGroup = true;
        } else if (startsName(text, w)) {
            const std::optional<std::size_t> end = nameEnd(text, w);
            if (!end) return std::nullopt;
            w = *end;
        } else {
            const std::size_t op = operandEnd(text, w);
            if (op == text.size()) break;  // unreachable: the text ends with a group
            lists.arTrig.push_back(text[op]);
            if (op > w) {
                std::string pas(text.substr(w, op - w));
                lists.addValue(evalFlat(pas, prev), kSignUnknown);
            } else if (!afterGroup) {
                lists.addValue(0.0, kSignUnknown);
            }
            w = op + 1;
            afterGroup = false;
        }
    }
    return lists.reduce();
}

std::optional<double> evalChecked(std::string& text, double prev) {
    normArith(text);
    const std::optional<std::vector<int>> parent = Levels::label(text);
    if (!parent) return std::nullopt;
    return walk(text, *parent, prev);
}

}  // namespace

double evalArith(std::string& text, double prev) {
    return evalChecked(text, prev).value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace tvx
