// The general way: normalise, label the brackets with level numbers, walk the
// text into groups, names and operand texts, and reduce what the walk found.
//
// A group whose text holds brackets is evaluated by a nested call on a copy of
// its text, which normalises and labels it again. Where that provably changes
// nothing (see LabelledText::nestsUnchanged), the nested call walks the group in
// place instead, reading the enclosing text and its labels.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "evaluator/evalflat.h"
#include "evaluator/normarith.h"
#include "evaluator/notation.h"
#include "evaluator/operand.h"
#include "evaluator/readingnotes.h"
#include "evaluator/reduceops.h"
#include "evaluator/scratch.h"
#include "evaluator/text.h"
#include "evaluator/ways.h"

namespace tvx {
namespace {

constexpr std::string_view kSuffix = kAppendedGroup;

// With an observer, the column as typed of every character of the text walked.
struct Watch {
    Observer& observer;
    const Origins& origins;
};

// The text a call walks: `length` characters of a labelled, normalised text
// from `begin` on, followed by the appended group "+(0)". A text that was
// normalised itself is its own characters and then the "+(0)" it ends with.
class WalkText {
public:
    WalkText(const LabelledText& m, std::size_t begin, std::size_t length) : m_(m), begin_(begin), length_(length) {}

    std::size_t size() const { return length_ + kSuffix.size(); }
    char operator[](std::size_t i) const {
        if (i < length_) return m_.text[begin_ + i];
        return i < size() ? kSuffix[i - length_] : '\0';
    }
    bool isGroup(std::size_t i) const {
        return i < length_ ? m_.levels.level(begin_ + i) > 0 : (*this)[i] == '(' || (*this)[i] == ')';
    }
    // The end of the group that starts at i, or kNoPos.
    std::size_t groupEnd(std::size_t i) const {
        if (i >= length_) return i == length_ + 1 ? size() - 1 : kNoPos;
        const std::size_t next = m_.levels.next(begin_ + i);
        if (next == kNoPos || next >= begin_ + length_) return kNoPos;
        return next - begin_;
    }
    // Characters i..j-1, all of them before the appended group.
    std::string_view part(std::size_t i, std::size_t j) const { return m_.text.substr(begin_ + i, j - i); }
    bool isAppendedGroup(std::size_t i) const { return i == length_ + 1; }
    const LabelledText& labelled() const { return m_; }
    std::size_t begin() const { return begin_; }
    // Where character i stands in the labelled text; the appended group that
    // follows a group walked in place counts as its last character.
    std::size_t at(std::size_t i) const { return begin_ + std::min(i, std::max<std::size_t>(length_, 1) - 1); }
    // The characters i..j-1 that the line holds, without the appended group.
    std::string_view typed(std::size_t i, std::size_t j) const {
        return i < length_ ? part(i, std::min(j, length_)) : std::string_view();
    }

private:
    const LabelledText& m_;
    std::size_t begin_;
    std::size_t length_;
};

// Names are letter runs before a group that the walk passes over (sin, rad, ...).
// This and operandEnd stay inline in both kinds of walk, as the hot loop needs.
[[gnu::always_inline]] inline bool startsName(const WalkText& t, std::size_t w) {
    const char c = t[w];
    if (kNameStarts(c)) return true;
    if (c == 'r') return (t[w + 1] == 'a' && t[w + 2] == 'd') || (t[w + 3] == 't' && !kNoNameAfterRxxT(t[w + 4]));
    return c == '_' && kMarkedNameStarts(t[w + 1]);
}

// The "(" that ends a name starting at w, or kNoPos; a "b ... b" stretch
// belongs to the name.
std::size_t nameEnd(const WalkText& t, std::size_t w) {
    bool inStretch = false;
    for (std::size_t j = w; j < t.size(); ++j) {
        if (t[j] == 'b') inStretch = !inStretch;
        else if (t[j] == '(' && !inStretch) return j;
    }
    return kNoPos;
}

// The operator that ends the operand text starting at w; a "-" directly after
// an "E", "O", "B" or "H" of the operand belongs to it.
[[gnu::always_inline]] inline std::size_t operandEnd(const WalkText& t, std::size_t w) {
    std::size_t j = w;
    for (; j < t.size(); ++j) {
        if (!kOperators(t[j])) continue;
        if (t[j] == '-' && j > w && kLetterMinus(t[j - 1])) continue;
        break;
    }
    return j;
}

std::optional<double> evalInPlace(const LabelledText& m, std::size_t begin, std::size_t length, double prev,
                                  const Watch* watch);

// Appends the walk's values and operators to the call's lists, then reduces
// them. Only a walk that an observer watches reads its `watch`, so the other
// is compiled without a trace of it (a run-time test instead costs the
// general-way lines about 1% more instructions).
template <bool kObserved>
class Walk {
public:
    Walk(const WalkText& text, CallStorage& call, double prev, const Watch* watch)
        : text_(text), call_(call), prev_(prev), watch_(watch) {
        call_.lists.clear();
    }

    // Walks the whole text; empty when a group or a name has no end.
    std::optional<double> run() {
        std::size_t w = 0;
        while (w < text_.size()) {
            std::size_t next;
            if (text_.isGroup(w)) next = group(w);
            else if (startsName(text_, w)) next = name(w);
            else next = operand(w);
            if (next == kNoPos) return std::nullopt;
            w = next;
        }
        if constexpr (kObserved) notePowers(call_.lists, spans_, watch_->observer);
        return reduceOps(call_.lists);
    }

private:
    // A group: its value, raised whole. Goes on after its ")", or ends; kNoPos
    // when it has no end.
    std::size_t group(std::size_t w) {
        const std::size_t end = text_.groupEnd(w);
        if (end == kNoPos) {
            if constexpr (kObserved) note(NoteKind::noPartner, w, w + 1);
            return kNoPos;
        }
        const std::optional<double> value = groupValue(w, end);
        if (!value) return kNoPos;
        if constexpr (kObserved) {
            if (pendingName_) note(NoteKind::namePassedOver, *pendingName_, w, *value);
            pendingName_.reset();
            spans_.push_back({column(w), column(end), false});
        }
        call_.lists.addValue(*value, SignOrigin::whole);
        afterGroup_ = true;
        return end + 1;  // past the last character, the walk ends
    }

    std::optional<double> groupValue(std::size_t open, std::size_t close) {
        if (text_.isAppendedGroup(open)) {
            std::string zero(1, '0');
            return flatValue(&zero, prev_, nullptr, nullptr);
        }
        const LabelledText& m = text_.labelled();
        const std::size_t begin = text_.begin() + open + 1, end = text_.begin() + close;
        const bool nested = m.holdsBrackets(begin, end);
        if (nested && text_[open] == '(' && m.nestsUnchanged(begin - 1, end)) {
            return evalInPlace(m, begin, end - begin, prev_, watch_);
        }
        if constexpr (kObserved) return noted(nested, open, close);
        if (!nested) return flatGroupValue(text_.part(open + 1, close), prev_, call_.groupText);
        call_.groupText.assign(text_.part(open + 1, close));
        return evalGeneral(&call_.groupText, prev_, nullptr, nullptr);
    }

    // A group's value with the observer listening: a nested call on a copy
    // takes the copy's columns with it.
    std::optional<double> noted(bool nested, std::size_t open, std::size_t close) {
        call_.groupText.assign(text_.part(open + 1, close));
        const std::size_t begin = text_.begin() + open + 1, end = text_.begin() + close;
        const Origins& origins = watch_->origins;
        if (!nested) return flatValue(&call_.groupText, prev_, &watch_->observer, origins.data() + begin);
        Origins inner(origins.begin() + static_cast<std::ptrdiff_t>(begin),
                      origins.begin() + static_cast<std::ptrdiff_t>(end));
        return evalGeneral(&call_.groupText, prev_, &watch_->observer, &inner);
    }

    // A name is passed over up to the "(" that ends it; kNoPos when none does.
    std::size_t name(std::size_t w) {
        const std::size_t end = nameEnd(text_, w);
        if constexpr (kObserved) {
            if (end == kNoPos) {
                note(NoteKind::nameNeverEnds, w, text_.size());
            } else if (text_.isAppendedGroup(end)) {
                // The name reaches the group that every text ends with, not one typed.
                note(NoteKind::nameWithoutBracket, w, end);
            } else {
                pendingName_ = w;
            }
        }
        return end;
    }

    // The column as typed of character i; the appended group stands at the last.
    std::size_t column(std::size_t i) const { return watch_->origins[text_.at(i)]; }

    // A note on the characters from..to-1.
    void note(NoteKind kind, std::size_t from, std::size_t to, double value = 0) {
        watch_->observer.note({kind, column(from), {}, 0, value, column(to - 1) + 1});
    }

    // An operand text and the operator that ends it.
    std::size_t operand(std::size_t w) {
        const std::size_t op = operandEnd(text_, w);
        if (op == text_.size()) return op;  // unreachable: the text ends with a group
        call_.lists.ops.push_back(text_[op]);
        if (op > w) {
            double value;
            if constexpr (kObserved) value = notedOperand(w, op);
            else value = operandTextValue(text_.part(w, op));
            call_.lists.addValue(value, SignOrigin::unknown);
        } else if (!afterGroup_) {
            if constexpr (kObserved) noteEmpty(w, op);
            call_.lists.addValue(0.0, SignOrigin::unknown);  // at the start or after an operator
        }
        afterGroup_ = false;
        return op + 1;
    }

    // evalFlat of an operand text. One without "=" or "-" is a single operand
    // for evalFlat too, whose value its reduction returns unchanged.
    double operandTextValue(std::string_view operand) {
        if (operand.find_first_of("=-") == std::string_view::npos) return operandValue(operand, prev_);
        flatText_.assign(operand);
        return flatValue(&flatText_, prev_, nullptr, nullptr);
    }

    double notedOperand(std::size_t w, std::size_t op) {
        const std::string_view operand = text_.part(w, op);
        if (operand.find_first_not_of(' ') == std::string_view::npos) {
            noteEmpty(w, op);
            return operandValue(operand, prev_);
        }
        spans_.push_back({column(w), column(op - 1), false});
        const std::size_t first = text_.at(w);
        if (operand.find_first_of("=-") == std::string_view::npos) {
            return noteOperand(operand, prev_, watch_->origins.data() + first, watch_->observer);
        }
        flatText_.assign(operand);
        return flatValue(&flatText_, prev_, &watch_->observer, watch_->origins.data() + first);
    }

    // An empty or blank operand at w, before the operator at op: 0.
    void noteEmpty(std::size_t w, std::size_t op) {
        const char before = w > 0 ? text_[w - 1] : '\0';
        noteEmptyOperand(before, w > 0 ? column(w - 1) : 0, text_[op], column(op), text_.isAppendedGroup(op + 1),
                         watch_->observer);
        spans_.push_back({column(op), column(op), true});
    }

    struct Unwatched {};
    template <typename T>
    using Watched = std::conditional_t<kObserved, T, Unwatched>;

    const WalkText& text_;
    CallStorage& call_;
    double prev_;
    const Watch* watch_;  // null unless an observer listens
    bool afterGroup_ = false;
    std::string flatText_;
    // A name passed over, told with the value of its group; the columns of
    // every value, for the notes on powers.
    [[no_unique_address]] Watched<std::optional<std::size_t>> pendingName_;
    [[no_unique_address]] Watched<std::vector<ValueSpan>> spans_;
};

// A nested call on a group whose normalisation and labels would come out as
// the enclosing text already has them: it walks that text in place.
std::optional<double> evalInPlace(const LabelledText& m, std::size_t begin, std::size_t length, double prev,
                                  const Watch* watch) {
    CallLease call;
    const WalkText walked(m, begin, length);
    if (watch == nullptr) return Walk<false>(walked, *call, prev, nullptr).run();
    return Walk<true>(walked, *call, prev, watch).run();
}

}  // namespace

// Normalises, labels and walks a text of its own. With an observer, `origins`
// holds the column of each of its characters and follows the rewriting.
std::optional<double> evalGeneral(std::string* text, double prev, Observer* observer, Origins* origins) {
    normArith(text, origins, observer);
    CallLease call;
    LabelledText& m = call->labelled;
    if (!m.label(*text)) {
        if (observer != nullptr) {
            const std::size_t column = (*origins)[m.levels.failedAt()];
            observer->note({NoteKind::neverResolved, column, {}, 0, 0, column + 1});
        }
        return std::nullopt;
    }
    const WalkText walked(m, 0, text->size() - kSuffix.size());
    if (observer == nullptr) return Walk<false>(walked, *call, prev, nullptr).run();
    const Watch watch{*observer, *origins};
    return Walk<true>(walked, *call, prev, &watch).run();
}

}  // namespace tvx
