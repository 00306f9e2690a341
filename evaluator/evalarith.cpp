// The general way: normalise, label the brackets with level numbers, walk the
// text into groups, names and operand texts, and reduce what the walk found.
//
// A group whose text holds brackets is walked as a text of its own: a copy of
// its text, normalised and labelled again. Where that provably changes nothing
// (see LabelledText::nestsUnchanged), the group is walked in place instead,
// reading the enclosing text and its labels. Either way the enclosing text
// waits in a frame of the walk's storage (walkStorage) until the group's value
// is known, so that a line may nest as deep as memory allows, on any stack.
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "evaluator/evalarith.h"
#include "evaluator/evalflat.h"
#include "evaluator/labelledtext.h"
#include "evaluator/normarith.h"
#include "evaluator/notation.h"
#include "evaluator/onepass.h"
#include "evaluator/operand.h"
#include "evaluator/readingnotes.h"
#include "evaluator/reduceops.h"
#include "evaluator/workingtext.h"

namespace tvx {
namespace {

// A text that the walk normalised and labelled itself: the line, or the copy
// of a group that normalising on its own changes, and so cannot be walked in
// place.
struct CallStorage {
    LabelledText labelled;
    std::string text;  // the copy of a group's text, normalised
    Origins origins;   // with an observer, the copy's columns as typed
};

// A text that the walk is reading: a labelled text from `begin` on, `length`
// characters and then the appended group. Kept in a frame while the walk
// reads one of its groups, and taken up again with the group's value.
struct WalkFrame {
    const LabelledText* labelled = nullptr;
    std::size_t begin = 0;
    std::size_t length = 0;
    std::size_t values = 0;  // its first value and operator in the walk's lists
    std::size_t ops = 0;
    std::size_t close = 0;    // the ")" of the group being read
    bool afterGroup = false;  // the last thing read was a group
    bool ownText = false;     // labelled in a CallStorage of its own
};

// The same in a walk that an observer watches.
struct WatchedWalkFrame : WalkFrame {
    std::size_t open = 0;                    // the "(" of the group being read
    const Origins* origins = nullptr;        // the column as typed of each character of `labelled`
    std::optional<std::size_t> pendingName;  // a name passed over, told with its group's value
    std::size_t spans = 0;                   // its first value's columns in the walk's spans
};

// The walk: the texts left for a group, the lists that every text fills in
// turn (each text's part after those of the texts that it is nested in), and
// the texts labelled of their own. The frames are a deque, which grows a
// block at a time and gives each block back as the walk comes out of it.
struct WalkStorage {
    std::deque<WalkFrame> frames;
    std::deque<WatchedWalkFrame> watchedFrames;
    OpLists lists;
    std::vector<ValueSpan> spans;  // with an observer, the columns of every value of `lists`
    std::vector<std::unique_ptr<CallStorage>> calls;
    std::size_t callsInUse = 0;
    std::string flatText;  // an operand or a bracket-free group, for flat scanning
};

// The walk's storage, one a thread, made when the thread first walks a
// line. Re-entry: the walk reads nested groups without nesting calls: it
// keeps the texts it has left for a group in its frames, so that depth costs
// this storage and not the thread's stack, and it calls nothing that walks.
//
// A thread's storage stays small: a library loaded late (by Python) finds
// it in the few hundred bytes of static TLS that the C library keeps for
// such libraries, where a TLS descriptor reads its address in two
// instructions. Beyond them it would be allocated on first use, through a
// path that glibc 2.36 takes without saving the vector registers: a double
// that the caller holds there at that moment (`prev`) would be lost. So the
// walk keeps only a pointer there, and every other stage a few vectors.
std::unique_ptr<WalkStorage>& walkStorage() {
    thread_local std::unique_ptr<WalkStorage> kept;
    return kept;
}

constexpr std::string_view kSuffix = kAppendedGroup;

// The text a frame walks: `length` characters of a labelled, normalised text
// from `begin` on, followed by the appended group "+(0)". A text that was
// normalised itself is its own characters and then the "+(0)" it ends with.
class WalkText {
public:
    explicit WalkText(const WalkFrame& f) : labelled_(f.labelled), begin_(f.begin), length_(f.length) {}

    std::size_t size() const { return length_ + kSuffix.size(); }
    char operator[](std::size_t i) const {
        if (i < length_) return labelled_->text[begin_ + i];
        return i < size() ? kSuffix[i - length_] : '\0';
    }
    bool isGroup(std::size_t i) const {
        return i < length_ ? labelled_->levels.level(begin_ + i) > 0 : (*this)[i] == '(' || (*this)[i] == ')';
    }
    // The end of the group that starts at i, or kNoPos.
    std::size_t groupEnd(std::size_t i) const {
        if (i >= length_) return i == length_ + 1 ? size() - 1 : kNoPos;
        const std::size_t next = labelled_->levels.next(begin_ + i);
        if (next == kNoPos || next >= begin_ + length_) return kNoPos;
        return next - begin_;
    }
    // Characters i..j-1, all of them before the appended group.
    std::string_view part(std::size_t i, std::size_t j) const { return labelled_->text.substr(begin_ + i, j - i); }
    bool isAppendedGroup(std::size_t i) const { return i == length_ + 1; }
    const LabelledText& labelled() const { return *labelled_; }
    std::size_t begin() const { return begin_; }
    // Where character i stands in the labelled text; the appended group that
    // follows a group walked in place counts as its last character.
    std::size_t at(std::size_t i) const { return begin_ + std::min(i, std::max<std::size_t>(length_, 1) - 1); }

private:
    const LabelledText* labelled_;
    std::size_t begin_;
    std::size_t length_;
};

// name start -> NAME-START | 'r' 'a' 'd' | 'r' ANY ANY 't' | '_' MARKED-NAME-START
// Names are letter runs before a group that the walk passes over (sin, rad, ...).
// This and operandEnd stay inline in both kinds of walk, as the hot loop needs.
[[gnu::always_inline]] inline bool startsName(const WalkText& t, std::size_t w) {
    if constexpr (kConstantsStartNames) {  // such a constant is read as itself (notation.h)
        if (constantStartingName([&t](std::size_t k) { return t[k]; }, w)) return false;
    }
    return nameStartsAt([&t](std::size_t k) { return t[k]; }, w);
}

// name -> { CHAR | 'b' {CHAR} 'b' } '('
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

// operand text -> { CHAR | LETTER-MINUS '-' } OPERATOR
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

// The storage of a text labelled of its own, until its walk is done.
CallStorage& takeCall(WalkStorage& s) {
    if (s.calls.size() <= s.callsInUse) s.calls.push_back(std::make_unique<CallStorage>());
    return *s.calls[s.callsInUse++];
}

void giveBackCall(WalkStorage& s) {
    // Storage of deep lines is given back once the line is done.
    constexpr std::size_t kKeptCalls = 8;
    if (--s.callsInUse == 0 && s.calls.size() > kKeptCalls) s.calls.resize(kKeptCalls);
}

// A text whose level search never finishes: the ")" where it stops.
void noteNeverResolved(const LabelledText& labelled, const Origins& origins, Observer& observer) {
    const std::size_t column = origins[labelled.levels.failedAt()];
    observer.note({NoteKind::neverResolved, column, {}, 0, 0, column + 1});
}

// The frame of a text normalised and labelled of its own, in `labelled`.
template <typename Frame>
Frame rootFrame(const LabelledText& labelled, const WalkStorage& s) {
    Frame root;
    root.labelled = &labelled;
    root.length = labelled.text.size() - kSuffix.size();
    root.ownText = true;
    root.values = s.lists.values.size();
    root.ops = s.lists.ops.size();
    return root;
}

template <bool kObserved>
std::deque<std::conditional_t<kObserved, WatchedWalkFrame, WalkFrame>>& framesOf(WalkStorage& s) {
    if constexpr (kObserved) return s.watchedFrames;
    else return s.frames;
}

// Walks a text, and each group in it that holds brackets as a text of its own,
// appending the values and operators of each text to the lists and reducing
// them when the text ends. A group's text is walked in a frame of its own,
// which ends with its value; the text around it waits in `frames_`, so that
// the walk takes no more of the thread's stack at any depth. Only a walk
// that an observer watches reads the observer, so the other is compiled
// without a trace of it (a run-time test instead costs the general-way lines
// about 1% more instructions).
template <bool kObserved>
class Walk {
public:
    using Frame = std::conditional_t<kObserved, WatchedWalkFrame, WalkFrame>;

    Walk(WalkStorage& storage, double prev, Observer* observer)
        : s_(storage), frames_(framesOf<kObserved>(storage)), prev_(prev), observer_(observer) {}

    // text -> { group | name | operand }, ending with the appended group "(0)"
    // Walks the text of `root`, labelled in the CallStorage last taken, which
    // the walk gives back; empty when a group or a name has no end, or the
    // levels of a group's own text never resolve.
    std::optional<double> run(const Frame& root) {
        const std::size_t base = frames_.size(), callsBase = s_.callsInUse - 1;
        enter(root);
        std::size_t w = 0;
        for (;;) {
            while (w < t_.size()) {
                std::size_t next;
                if (t_.isGroup(w)) next = group(w);
                else if (startsName(t_, w)) next = name(w);
                else next = operand(w);
                if (next == kNoPos) {
                    abandon(base, callsBase, root);
                    return std::nullopt;
                }
                w = next;
            }
            const double value = finish();
            if (frames_.size() == base) return value;
            enter(frames_.back());
            frames_.pop_back();
            w = groupRead(openOf(cur_), cur_.close, value);
        }
    }

private:
    void enter(const Frame& f) {
        cur_ = f;
        t_ = WalkText(cur_);
    }

    // Leaves the current text at the group between `open` and `close` for
    // the text `inner`, whose walk starts at its first character.
    void nest(std::size_t open, std::size_t close, Frame inner) {
        if constexpr (kObserved) cur_.open = open;
        cur_.close = close;
        frames_.push_back(cur_);
        inner.values = s_.lists.values.size();
        inner.ops = s_.lists.ops.size();
        if constexpr (kObserved) inner.spans = s_.spans.size();
        enter(inner);
    }

    // The value of the text just walked; its part of the lists goes.
    double finish() {
        const OpListsView lists = s_.lists.from(cur_.values, cur_.ops);
        if constexpr (kObserved) {
            notePowers(lists, std::span<const ValueSpan>(s_.spans).subspan(cur_.spans), *observer_);
            s_.spans.erase(s_.spans.begin() + static_cast<std::ptrdiff_t>(cur_.spans), s_.spans.end());
        }
        const double value = reduceOps(lists);
        s_.lists.truncate(cur_.values, cur_.ops);
        if (cur_.ownText) giveBackCall(s_);
        return value;
    }

    // A group or a name without an end: every text still open is dropped.
    void abandon(std::size_t base, std::size_t callsBase, const Frame& root) {
        frames_.resize(base);
        s_.lists.truncate(root.values, root.ops);
        if constexpr (kObserved) s_.spans.resize(root.spans);
        while (s_.callsInUse > callsBase) giveBackCall(s_);
    }

    static std::size_t openOf(const Frame& f) {
        if constexpr (kObserved) return f.open;
        else return 0;  // the plain walk never reads it
    }

    // group -> OPEN text CLOSE, its partner found by the brackets' levels
    // A group: its value, raised whole, or its text walked first. Goes on
    // after its ")", or at the start of its text; kNoPos when it has no end.
    std::size_t group(std::size_t w) {
        const std::size_t end = t_.groupEnd(w);
        if (end == kNoPos) {
            if constexpr (kObserved) note(NoteKind::noPartner, w, w + 1);
            return kNoPos;
        }
        double value = 0;
        switch (groupValue(w, end, value)) {
            case Group::read: return groupRead(w, end, value);
            case Group::nested: return 0;
            case Group::failed: break;
        }
        return kNoPos;
    }

    // The value of the group between `open` and `close`, read into the lists.
    std::size_t groupRead(std::size_t open, std::size_t close, double value) {
        if constexpr (kObserved) {
            if (cur_.pendingName) note(NoteKind::namePassedOver, *cur_.pendingName, open, value);
            cur_.pendingName.reset();
            s_.spans.push_back({column(open), column(close), false});
        }
        s_.lists.addValue(value, SignOrigin::whole);
        cur_.afterGroup = true;
        return close + 1;  // past the last character, the text ends
    }

    enum class Group { read, nested, failed };

    Group groupValue(std::size_t open, std::size_t close, double& value) {
        if (t_.isAppendedGroup(open)) {
            std::string zero(1, '0');
            value = flatValue(&zero, prev_, nullptr, {});
            return Group::read;
        }
        const LabelledText& labelled = t_.labelled();
        const std::size_t begin = t_.begin() + open + 1, end = t_.begin() + close;
        const bool nested = labelled.holdsBrackets(begin, end);
        if (nested && t_[open] == '(' && labelled.nestsUnchanged(begin - 1, end)) {
            // Normalising and labelling the group's text would give it back
            // as this text has it: it is walked in place.
            Frame inner = cur_;
            inner.begin = begin;
            inner.length = end - begin;
            inner.afterGroup = false;
            inner.ownText = false;
            if constexpr (kObserved) inner.pendingName.reset();
            nest(open, close, inner);
            return Group::nested;
        }
        if (!nested) {
            if constexpr (kObserved) {
                s_.flatText.assign(t_.part(open + 1, close));
                value = flatValue(&s_.flatText, prev_, observer_, OriginsView(*cur_.origins).subspan(begin));
            } else {
                value = flatGroupValue(t_.part(open + 1, close), prev_, s_.flatText);
            }
            return Group::read;
        }
        return ownText(open, close) ? Group::nested : Group::failed;
    }

    // A copy of the group's text, normalised and labelled of its own, is walked
    // next; false when its levels never resolve. With an observer the copy
    // takes its columns with it.
    bool ownText(std::size_t open, std::size_t close) {
        CallStorage& call = takeCall(s_);
        call.text.assign(t_.part(open + 1, close));
        Origins* origins = nullptr;
        if constexpr (kObserved) {
            const auto first = cur_.origins->begin() + static_cast<std::ptrdiff_t>(t_.begin() + open + 1);
            call.origins.assign(first, first + static_cast<std::ptrdiff_t>(close - open - 1));
            origins = &call.origins;
        }
        normArith(&call.text, origins, observer_);
        if (!call.labelled.label(call.text)) {
            if constexpr (kObserved) noteNeverResolved(call.labelled, call.origins, *observer_);
            giveBackCall(s_);
            return false;
        }
        Frame inner = rootFrame<Frame>(call.labelled, s_);
        if constexpr (kObserved) inner.origins = origins;
        nest(open, close, inner);
        return true;
    }

    // name -> NAME-START ... '(' (nameEnd)
    // A name is passed over up to the "(" that ends it; kNoPos when none does.
    std::size_t name(std::size_t w) {
        const std::size_t end = nameEnd(t_, w);
        if constexpr (kObserved) {
            if (end == kNoPos) {
                note(NoteKind::nameNeverEnds, w, t_.size());
            } else if (t_.isAppendedGroup(end)) {
                // The name reaches the group that every text ends with, not one typed.
                note(NoteKind::nameWithoutBracket, w, end);
            } else {
                cur_.pendingName = w;
            }
        }
        return end;
    }

    // The column as typed of character i; the appended group stands at the last.
    std::size_t column(std::size_t i) const { return (*cur_.origins)[t_.at(i)]; }

    // A note on the characters from..to-1.
    void note(NoteKind kind, std::size_t from, std::size_t to, double value = 0) {
        observer_->note({kind, column(from), {}, 0, value, column(to - 1) + 1});
    }

    // operand -> operand text OPERATOR (operandEnd); empty after a group
    // An operand text and the operator that ends it.
    std::size_t operand(std::size_t w) {
        const std::size_t op = operandEnd(t_, w);
        if (op == t_.size()) return op;  // unreachable: the text ends with a group
        s_.lists.ops.push_back(t_[op]);
        if (op > w) {
            double value;
            if constexpr (kObserved) value = notedOperand(w, op);
            else value = operandTextValue(t_.part(w, op));
            s_.lists.addValue(value, SignOrigin::unknown);
        } else if (!cur_.afterGroup) {
            if constexpr (kObserved) noteEmpty(w, op);
            s_.lists.addValue(0.0, SignOrigin::unknown);  // at the start or after an operator
        }
        cur_.afterGroup = false;
        return op + 1;
    }

    // evalFlat of an operand text. One without "=" or "-" is a single operand
    // for evalFlat too, whose value its reduction returns unchanged.
    double operandTextValue(std::string_view operand) {
        if (operand.find_first_of("=-") == std::string_view::npos) return operandValue(operand, prev_);
        s_.flatText.assign(operand);
        return flatValue(&s_.flatText, prev_, nullptr, {});
    }

    double notedOperand(std::size_t w, std::size_t op) {
        const std::string_view operand = t_.part(w, op);
        if (operand.find_first_not_of(' ') == std::string_view::npos) {
            noteEmpty(w, op);
            return operandValue(operand, prev_);
        }
        s_.spans.push_back({column(w), column(op - 1), false});
        const std::size_t first = t_.at(w);
        if (operand.find_first_of("=-") == std::string_view::npos) {
            return noteOperand(operand, prev_, OriginsView(*cur_.origins).subspan(first), *observer_);
        }
        s_.flatText.assign(operand);
        return flatValue(&s_.flatText, prev_, observer_, OriginsView(*cur_.origins).subspan(first));
    }

    // An empty or blank operand at w, before the operator at op: 0.
    void noteEmpty(std::size_t w, std::size_t op) {
        const char before = w > 0 ? t_[w - 1] : '\0';
        noteEmptyOperand(before, w > 0 ? column(w - 1) : 0, t_[op], column(op), t_.isAppendedGroup(op + 1), *observer_);
        s_.spans.push_back({column(op), column(op), true});
    }

    WalkStorage& s_;
    std::deque<Frame>& frames_;
    double prev_;
    Observer* observer_;  // null unless an observer listens
    Frame cur_;           // the text being walked
    WalkText t_{cur_};
};

}  // namespace

// Normalises, labels and walks a text of its own. With an observer, `origins`
// holds the column of each of its characters and follows the rewriting.
std::optional<double> evalGeneral(std::string* text, double prev, Observer* observer, Origins* origins) {
    normArith(text, origins, observer);
    std::unique_ptr<WalkStorage>& kept = walkStorage();
    if (kept == nullptr) kept = std::make_unique<WalkStorage>();
    WalkStorage& storage = *kept;
    CallStorage& call = takeCall(storage);
    LabelledText& labelled = call.labelled;
    if (!labelled.label(*text)) {
        if (observer != nullptr) noteNeverResolved(labelled, *origins, *observer);
        giveBackCall(storage);
        return std::nullopt;
    }
    if (observer == nullptr) return Walk<false>(storage, prev, nullptr).run(rootFrame<WalkFrame>(labelled, storage));
    WatchedWalkFrame root = rootFrame<WatchedWalkFrame>(labelled, storage);
    root.origins = origins;
    root.spans = storage.spans.size();
    return Walk<true>(storage, prev, observer).run(root);
}

}  // namespace tvx
