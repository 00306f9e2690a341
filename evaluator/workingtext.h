// What every stage of the evaluator assumes of a working text.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace tvx {

// A position that is not there: the end of a group that never closes, say.
inline constexpr std::size_t kNoPos = std::string_view::npos;

// A working text ends at its first NUL, as a C buffer would.
inline void endAtFirstNul(std::string* text) { text->resize(std::strlen(text->c_str())); }

}  // namespace tvx
