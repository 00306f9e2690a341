// UTF-8 as the programs read it: a well-formed character is one character,
// and every byte that is not part of one is a character of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace tvx {

// The length of the well-formed UTF-8 character at the start of `s` (1 for
// ASCII, 2 to 4 otherwise: no overlong form, no surrogate, nothing above
// U+10FFFF); 0 when `s` is empty or begins with a byte that is not part of one.
std::size_t utf8Length(std::string_view s);

// The characters of one line before a byte, for the columns of notes: the
// evaluator counts bytes, people count characters. Asked in order of columns,
// as notes come, it goes through the line once.
class CharacterColumns {
public:
    explicit CharacterColumns(std::string_view line) : line_(line) {}
    // The column, from 1, of the character that holds the byte at
    // `byteColumn` (from 1); past the end of the line, one more a byte.
    std::size_t of(std::size_t byteColumn);

private:
    std::string_view line_;
    std::size_t bytes_ = 0;       // bytes passed
    std::size_t characters_ = 0;  // and the characters they make
};

}  // namespace tvx
