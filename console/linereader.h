// Reading input one line at a time, whatever its length.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tvx {

// The longest line the calculator takes; a longer one is refused whole.
inline constexpr std::size_t kMaxLine = 1999;

enum class ReadStatus {
    line,     // a line, without its LF or CR LF ending
    tooLong,  // a line longer than the limit, consumed whole and not kept
    end,      // end of input before any character of a line
    error,    // the input could not be read; errno says why
};

// Reads one line from `in` into `line`. A line longer than `limit` characters is
// read to its end but not stored, so no input can make the buffer grow without
// bound. A read interrupted by a signal is taken up again.
ReadStatus readLine(std::FILE* in, std::string& line, std::size_t limit);

}  // namespace tvx
