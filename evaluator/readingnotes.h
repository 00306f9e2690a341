// What the notes of an observed reading need beside the observer: the line as
// typed, which they quote, and the notes that look at more than one operand.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "evaluator/observer.h"
#include "evaluator/reduceops.h"

namespace tvx {

// Passes each note on with its text taken from the columns it is about in the
// line as typed, so that it quotes what the person wrote ("-3,5", not the
// "_3,5" that normalising made of it).
class TypedQuotes : public Observer {
public:
    TypedQuotes(Observer& to, std::string_view typed) : to_(to), typed_(typed) {}
    void note(const Note& note) override;

private:
    Observer& to_;
    std::string typed_;
};

// A NUL byte ends a line; tells of one that has bytes after it.
void noteNul(std::string_view line, Observer& observer);

// An empty or blank operand, which counts as 0, before the operator `after`
// and after `before` ('\0' at the start of a text); `atEnd` when `after` is the
// one that ends the text. The columns are those of the two operators.
void noteEmptyOperand(char before, std::size_t beforeColumn, char after, std::size_t afterColumn, bool atEnd,
                      Observer& observer);

// The columns as typed of one value of a list, the first and the last; an
// empty operand stands at its operator.
struct ValueSpan {
    std::size_t first;
    std::size_t last;
    bool blank;
};

// Each power of the lists that reduceOps raises to INF or 0 in single
// precision where double precision would give a finite number or one that is
// not 0; `spans` holds the columns of every value.
void notePowers(OpListsView lists, std::span<const ValueSpan> spans, Observer& observer);

// Each "=" of a flat text but the last: the term after it takes no part in
// the fold.
void noteIgnoredAfterEquals(const OpLists& lists, const std::vector<ValueSpan>& spans, Observer& observer);

}  // namespace tvx
