// What the evaluator notices while it reads a line, told to a caller that
// explains results. Nothing here changes a result; without an observer none
// of it is done.
#pragma once

#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

namespace tvx {

// Kinds are only ever added, at the end: programs that embed the evaluator
// keep their numbers.
enum class NoteKind {
    partlyRead,          // an operand text of which only `readLength` bytes are a number
    notANumber,          // an operand text that is no number at all: read as 0
    constantE,           // a lower-case "e" after a number, read as the constant
    namePassedOver,      // a name before a bracket; the bracket's value stands
    noPartner,           // a "(" whose group never ends: NAN
    neverResolved,       // a ")" whose level search never ends: NAN
    nameNeverEnds,       // a name whose "b" has no partner: NAN
    tooLarge,            // a number beyond the double range: INF
    tooSmall,            // a number below the smallest double: 0
    nameWithoutBracket,  // a name that no bracket of the line follows: passed over, 0 stands
    emptyOperand,        // nothing before this operator: read as 0
    noLastOperand,       // nothing after this operator, at the end: read as 0
    ignoredAfterEquals,  // the term after an "=" of a flat text: left out of the sum
    nulEndsLine,         // a NUL byte ends the line; `text` is it and the bytes after it
    powerTooLarge,       // a power beyond single precision: INF where double would not be
    powerTooSmall,       // a power below single precision: 0 where double would not be
};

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

// The columns of a line of `length` characters as typed: 1, 2, ...
inline Origins typedColumns(std::size_t length) {
    Origins columns(length);
    std::iota(columns.begin(), columns.end(), std::size_t{1});
    return columns;
}

}  // namespace tvx
