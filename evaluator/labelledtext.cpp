// Why a nested call may walk the enclosing text in place, for the group text
// C between a "(" at level L and its ")":
// - Normalisation. The enclosing text is normalised, so the character sweep
//   finds nothing in C. If no pass's condition holds anywhere in C + "+(0)",
//   the first pass inserts nothing, the second sees the same text, and so on:
//   the nested call's text is C + "+(0)". A condition at i reads from
//   i - kLookBehind to i + kLookAhead, so away from the ends of C it holds in
//   C just where it holds in this text; near the ends it is tested on the
//   nested call's own characters.
// - Levels. Every bracket inside a group has a level above the group's (see
//   levels.cpp), so the nested call numbers each "(" of C less L; every ")"
//   of C met only levels above L in its search, whose labels all lie in C:
//   the nested search counts the same positions and ends on the same level,
//   less L. The appended "(0)" gets the next new level in both. This needs no
//   test of its own.
#include "evaluator/labelledtext.h"

#include <algorithm>
#include <array>

#include "evaluator/normarith.h"
#include "evaluator/passes.h"

namespace tvx {
namespace {

constexpr auto kBehind = static_cast<std::size_t>(kLookBehind);
constexpr auto kAhead = static_cast<std::size_t>(kLookAhead);
static_assert(LabelledText::kEdgeWindow >= kBehind + kAhead + 1 &&
                  LabelledText::kCopiedGroup >= LabelledText::kEdgeWindow,
              "the edge windows must hold what a condition reads");

// Whether no pass's condition holds at positions [from, to) of `window`.
bool noInsertion(std::string_view window, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        if (insertionAt(window, static_cast<std::ptrdiff_t>(i))) return false;
    }
    return true;
}

// `part` followed by the appended group, in a buffer of the stack.
template <std::size_t kPart>
struct WithAppendedGroup {
    std::array<char, kPart + kAppendedGroup.size()> chars{};
    std::size_t size;
    explicit WithAppendedGroup(std::string_view part) : size(part.size() + kAppendedGroup.size()) {
        std::copy(part.begin(), part.end(), chars.data());
        std::copy(kAppendedGroup.begin(), kAppendedGroup.end(), chars.data() + part.size());
    }
    std::string_view view() const { return {chars.data(), size}; }
};

}  // namespace

bool LabelledText::label(std::string_view normalised) {
    text = normalised;
    if (!levels.label(text)) return false;
    const std::size_t n = text.size();
    bracketsBefore_.resize(n + 1);
    bracketsBefore_[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        bracketsBefore_[i + 1] = bracketsBefore_[i] + (text[i] == '(' || text[i] == ')' ? 1 : 0);
    }
    insertionsBefore_.clear();
    return true;
}

// Whether normalising text(open, close) gives it back with the appended group.
bool LabelledText::nestsUnchanged(std::size_t open, std::size_t close) const {
    const std::size_t begin = open + 1, end = close, length = end - begin;
    if (length <= kCopiedGroup) {
        const WithAppendedGroup<kCopiedGroup> nested(text.substr(begin, length));
        return noInsertion(nested.view(), 0, nested.size);
    }
    if (insertionsBefore_.empty()) {
        const std::size_t n = text.size();
        insertionsBefore_.assign(n + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const char before = i > 0 ? text[i - 1] : '\0', after = i + 1 < n ? text[i + 1] : '\0';
            const bool holds = mayInsertAt(before, text[i], after) && insertionAt(text, static_cast<std::ptrdiff_t>(i));
            insertionsBefore_[i + 1] = insertionsBefore_[i] + (holds ? 1 : 0);
        }
    }
    // Positions kBehind .. length - kAhead - 1 of the nested text read only characters of C.
    if (insertionsBefore_[end - kAhead] - insertionsBefore_[begin + kBehind] > 0) return false;
    const WithAppendedGroup<kEdgeWindow> tail(text.substr(end - kEdgeWindow, kEdgeWindow));
    return noInsertion(text.substr(begin, kEdgeWindow), 0, kBehind) &&
           noInsertion(tail.view(), kEdgeWindow - kAhead, tail.size);
}

}  // namespace tvx
