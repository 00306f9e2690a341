// The words people type to leave a program or to ask it for help. The
// calculator has no commands, so such a line is evaluated as any other; with
// notes on, it gets a note that says how to leave and where help is.
#pragma once

#include <cstddef>
#include <string_view>

#include "strings/language.h"

namespace tvx {

// The column, in characters from 1, of the word when `line` holds one of
// `language`'s command words and nothing else but spaces and tabs (in any
// case: "Exit" too); 0 otherwise.
std::size_t commandWordColumn(std::string_view line, const Language& language);

}  // namespace tvx
