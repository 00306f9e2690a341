// What the evaluator notices while it reads a line, told to a caller that
// explains results. Nothing here changes a result; without an observer none
// of it is done.
#pragma once

#include <cstddef>
#include <numeric>
#include <string>
#include <vector>

namespace tvx {

enum class NoteKind {
    partlyRead,      // an operand text of which only `readLength` characters are a number
    notANumber,      // an operand text that is no number at all: read as 0
    constantE,       // a lower-case "e" after a number, read as the constant
    namePassedOver,  // a name before a bracket; the bracket's value stands
    noPartner,       // a "(" whose group never ends: NAN
    neverResolved,   // a ")" whose level search never ends: NAN
    nameNeverEnds,   // a name whose "b" has no partner: NAN
    tooLarge,        // a number beyond the double range: INF
    tooSmall,        // a number below the smallest double: 0
};

struct Note {
    NoteKind kind;
    std::size_t column;      // where it begins, in bytes from 1 in the line as typed
    std::string text;        // the operand or name as the evaluator read it
    std::size_t readLength;  // partlyRead: the characters read as a number
    double value;            // what the operand or the bracket counts as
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
