// Fitting the notes of --warn to the console's window, so that the prompt,
// the line typed and its result stay in view above them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "strings/language.h"

namespace tvx {

// The rows that `text` takes in a window `columns` wide, printed from the
// start of a row: each line at least one, a longer line wrapped. The row a
// final newline leaves the cursor on is not counted.
std::size_t rowsTaken(std::string_view text, std::size_t columns);

// The lines (each ending in a newline) to show in `rows` rows of a window
// `columns` wide: all of them where they fit; otherwise the first ones that
// fit in one row less, then one line in `language` that says how many are
// left out; none where no row is left, as a line would push the rows above
// it out of view.
std::vector<std::string> fitLines(std::vector<std::string> lines, std::size_t rows, std::size_t columns,
                                  const Language& language);

}  // namespace tvx
