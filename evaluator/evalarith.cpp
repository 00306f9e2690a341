// The evaluator's entry: normalise, label the brackets with level numbers, walk
// the text into groups, names and operand texts, and reduce what the walk found.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "charset.h"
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

// Level numbers of every position, and for each bracket the next position with
// the same level: the end of the group it opens.
struct Labels {
    std::vector<int> parent;
    std::vector<int> next;
};

// Labels the brackets: the n-th "(" gets n, a ")" the level found by counting
// labels. Counting "the positions labelled L from s on" needs only the first two
// of them, so each level keeps its positions as a list in text order (level 0,
// every other character, as an array with counts per prefix) instead of passes
// over the text.
class Levels {
public:
    explicit Levels(std::size_t size) : labels_{std::vector<int>(size, 0), std::vector<int>(size, kNoEnd)} {
        zeroBefore_.reserve(size);
        zeroAt_.reserve(size);
        levels_.push_back({});
    }

    // Empty when the search for some ")" would never finish.
    std::optional<Labels> label(std::string_view text) && {
        for (std::size_t p = 0; p < text.size(); ++p) {
            zeroBefore_.push_back(static_cast<int>(zeroAt_.size()));
            int level = 0;
            if (text[p] == '(') {
                level = current_ = static_cast<int>(levels_.size());
                levels_.push_back({});
            } else if (text[p] == ')') {
                const std::optional<int> found = close();
                if (!found) return std::nullopt;
                level = current_ = *found;
            }
            add(static_cast<int>(p), level);
        }
        return std::move(labels_);
    }

private:
    struct Level {
        int first = kNoEnd, last = kNoEnd, count = 0;
    };

    void add(int p, int level) {
        labels_.parent[static_cast<std::size_t>(p)] = level;
        if (level == 0) {
            zeroAt_.push_back(p);
            return;
        }
        Level& l = levels_[static_cast<std::size_t>(level)];
        if (l.last == kNoEnd) l.first = p;
        else labels_.next[static_cast<std::size_t>(l.last)] = p;
        l.last = p;
        ++l.count;
    }

    int total(int level) const {
        return level == 0 ? static_cast<int>(zeroAt_.size()) : levels_[static_cast<std::size_t>(level)].count;
    }

    // How many positions at or after `from` carry `level` (0, 1, or 2 for "two
    // or more"), and where the second of them stands.
    int countFrom(int level, int from, int& second) const {
        if (level == 0) {
            const auto k = static_cast<std::size_t>(zeroBefore_[static_cast<std::size_t>(from)]);
            const std::size_t left = zeroAt_.size() - k;
            if (left >= 2) second = zeroAt_[k + 1];
            return static_cast<int>(std::min<std::size_t>(left, 2));
        }
        int p = levels_[static_cast<std::size_t>(level)].first;
        while (p != kNoEnd && p < from) p = labels_.next[static_cast<std::size_t>(p)];
        if (p == kNoEnd) return 0;
        const int after = labels_.next[static_cast<std::size_t>(p)];
        if (after == kNoEnd) return 1;
        second = after;
        return 2;
    }

    // First pass: counting level L from position `from` on, the second label
    // found steps the level down and counting goes on after it. Later passes
    // start over whenever the count reaches 2, so only a level's total matters:
    // two or more step down, exactly one ends the search, none repeats the same
    // pass for ever. Below level 0 nothing is ever counted.
    std::optional<int> close() const {
        int level = current_;
        int from = 0;
        for (; level >= 0; --level) {
            int second = 0;
            const int found = countFrom(level, from, second);
            if (found == 1) return level;
            if (found == 0) break;
            from = second + 1;
        }
        for (; level >= 0; --level) {
            const int labelled = total(level);
            if (labelled == 1) return level;
            if (labelled == 0) return std::nullopt;
        }
        return std::nullopt;
    }

    Labels labels_;
    std::vector<Level> levels_;    // by level number; entry 0 unused
    std::vector<int> zeroBefore_;  // per position: level-0 positions before it
    std::vector<int> zeroAt_;      // level-0 positions in order
    int current_ = 0;
};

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

// Value of a group text: nested brackets go round again, the rest is flat.
std::optional<double> evalGroup(std::string_view inner, double prev) {
    std::string pas(inner);
    if (pas.find_first_of("()") == std::string::npos) return evalFlat(pas, prev);
    return evalChecked(pas, prev);
}

// Walks the normalised text into the lists; empty when a group or name has no end.
std::optional<double> walk(std::string_view text, const Labels& labels, double prev) {
    const std::vector<int>& parent = labels.parent;
    const std::vector<int>& next = labels.next;
    WalkLists lists;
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
    const std::optional<Labels> labels = Levels(text.size()).label(text);
    if (!labels) return std::nullopt;
    return walk(text, *labels, prev);
}

}  // namespace

double evalArith(std::string& text, double prev) {
    return evalChecked(text, prev).value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace tvx
