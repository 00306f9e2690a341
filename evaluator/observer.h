// What the evaluator notices while it reads a line, told to a caller that
// explains results. Nothing here changes a result; without an observer none
// of it is done.
#pragma once

#include <cstddef>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "evaluator/notekinds.h"

namespace tvx {

// The kinds, in the order of their numbers: evaluator/notekinds.h.
enum class NoteKind {
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) kind,
    TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND
};

#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) +1
inline constexpr int kNoteKinds = 0 TVX_NOTE_KINDS(TVX_NOTE_KIND);
#undef TVX_NOTE_KIND

// The numbers run 1, 2, 3, ... in the order of the kinds, so that the kind
// numbered n is NoteKind(n - 1).
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) \
    static_assert(static_cast<int>(NoteKind::kind) == (number)-1, "note numbers follow the list of kinds");
TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND

struct Note {
    NoteKind kind;
    std::size_t column;      // the first column it is about, in bytes from 1 in the line as typed
    std::string text;        // the bytes typed in the columns it is about
    std::size_t readLength;  // partlyRead: the bytes of `text` read as a number
    double value;            // what the operand, the bracket or the power counts as
    std::size_t endColumn;   // one past the last column it is about
};

class Observer {
public:
    virtual ~Observer() = default;
    virtual void note(const Note& note) = 0;
};

// The column in the line as typed of every character of a working text.
using Origins = std::vector<std::size_t>;
// The same read from some character of the text on, by a stage that reads a part of it.
using OriginsView = std::span<const std::size_t>;

// The columns of a line of `length` characters as typed: 1, 2, ...
inline Origins typedColumns(std::size_t length) {
    Origins columns(length);
    std::iota(columns.begin(), columns.end(), std::size_t{1});
    return columns;
}

}  // namespace tvx
