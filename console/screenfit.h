// Laying the notes of --warn out in the console's window: each wrapped at
// word boundaries to the window's width, and the rows they take counted, so
// that the window can be asked for as many as they need.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

// The columns that `text` takes at a terminal: a wide character two, a
// combining mark none, any other character (or byte that is not UTF-8) one.
std::size_t displayWidth(std::string_view text);

// The rows that `text` takes in a window `columns` wide, printed from the
// start of a row: each line at least one, a longer line wrapped. The row a
// final newline leaves the cursor on is not counted.
std::size_t rowsTaken(std::string_view text, std::size_t columns);

// `line` (no newline in it) cut into rows at most `columns` wide, each cut at
// the last space that fits, the spaces there dropped; a word wider than the
// window is cut where the row is full. At least one row, each without its
// newline.
std::vector<std::string> wrapWords(std::string_view line, std::size_t columns);

}  // namespace tvx
