#include "evaluator/readingnotes.h"

#include <algorithm>
#include <cmath>

namespace tvx {

void TypedQuotes::note(const Note& note) {
    Note quoted = note;
    const std::size_t first = std::min(note.column > 0 ? note.column - 1 : 0, typed_.size());
    const std::size_t end = std::clamp(note.endColumn > 0 ? note.endColumn - 1 : 0, first, typed_.size());
    quoted.text = typed_.substr(first, end - first);
    to_.note(quoted);
}

void noteNul(std::string_view line, Observer& observer) {
    const std::size_t nul = line.find('\0');
    if (nul == std::string_view::npos || nul + 1 == line.size()) return;
    observer.note({NoteKind::nulEndsLine, nul + 1, {}, 0, 0, line.size() + 1});
}

void noteEmptyOperand(char before, std::size_t beforeColumn, char after, std::size_t afterColumn, bool atEnd,
                      Observer& observer) {
    // Next to an "=" the term is left out anyway (noteIgnoredAfterEquals).
    if (before == '=' || (after == '=' && !atEnd)) return;
    if (atEnd) {
        if (before != '\0') observer.note({NoteKind::noLastOperand, beforeColumn, {}, 0, 0, beforeColumn + 1});
        return;  // with nothing before it either, the text is empty: 0, as meant
    }
    // The 0 before a sign is what a person means: "-5", "2+-3", "(-1)".
    if ((after == '+' || after == '-') && (before == '\0' || before == '+')) return;
    observer.note({NoteKind::emptyOperand, afterColumn, {}, 0, 0, afterColumn + 1});
}

namespace {

// signedPow as double precision would give it.
double doublePow(double base, double exponent, SignOrigin sign) {
    switch (sign) {
        case SignOrigin::own: return -std::pow(-1.0 * base, exponent);
        case SignOrigin::whole: return std::pow(base, exponent);
        case SignOrigin::unknown: break;
    }
    return 0.0;
}

// Value k as reduceOps reads it: a missing value is 0.
Reducer::Base valueAt(OpListsView l, std::size_t k) {
    if (k >= l.values.size()) return {0.0, SignOrigin::unknown};
    return {l.values[k], k < l.signs.size() ? l.signs[k] : SignOrigin::unknown};
}

}  // namespace

void notePowers(OpListsView l, std::span<const ValueSpan> spans, Observer& observer) {
    const auto spanEnd = [&](std::size_t k) { return (k < spans.size() ? spans[k].last : spans.back().last) + 1; };
    for (std::size_t i = 0; i < l.ops.size(); ++i) {
        if (l.ops[i] != '^' || spans.empty()) continue;
        std::size_t e = i;
        while (e + 1 < l.ops.size() && l.ops[e + 1] == '^') ++e;
        // The chain from its last value back to its first, as reduceOps raises it.
        double exponent = valueAt(l, e + 1).value;
        for (std::size_t k = e + 1; k-- > i;) {
            const Reducer::Base b = valueAt(l, k);
            const SignOrigin sign = decided(b.value, b.sign);
            const double single = signedPow(b.value, exponent, sign);
            const double wide = doublePow(b.value, exponent, sign);
            const std::size_t first = spans[std::min(k, spans.size() - 1)].first;
            if (std::isinf(single) && std::isfinite(wide)) {
                observer.note({NoteKind::powerTooLarge, first, {}, 0, single, spanEnd(e + 1)});
            } else if (single == 0 && wide != 0 && !std::isnan(wide)) {
                observer.note({NoteKind::powerTooSmall, first, {}, 0, single, spanEnd(e + 1)});
            }
            exponent = single;
        }
        i = e;
    }
}

void noteIgnoredAfterEquals(const OpLists& l, const std::vector<ValueSpan>& spans, Observer& observer) {
    for (std::size_t k = 0; k + 1 < l.ops.size(); ++k) {
        if (l.ops[k] != '=') continue;
        // The term after it: a value and the products and powers it heads.
        std::size_t m = k + 1;
        while (m < l.ops.size() && (l.ops[m] == '*' || l.ops[m] == '/' || l.ops[m] == '^')) ++m;
        if (m >= spans.size()) continue;
        bool blank = true;
        for (std::size_t j = k + 1; j <= m; ++j) blank = blank && spans[j].blank;
        if (!blank) observer.note({NoteKind::ignoredAfterEquals, spans[k + 1].first, {}, 0, 0, spans[m].last + 1});
    }
}

}  // namespace tvx
