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

// The same lines from a stream that this reader alone reads, from where its
// descriptor stands, a block at a time: quicker for files and pipes. Nothing
// may read the stream through stdio while it is in use.
class BlockLineReader {
public:
    explicit BlockLineReader(std::FILE* in) : in_(in) {}
    ReadStatus next(std::string& line, std::size_t limit);
    // Whether the next line begins with a read, which may wait for input.
    bool willRead() const { return at_ == end_; }

private:
    bool refill();  // false at the end of input or on a failure (errno set)

    std::FILE* in_;
    char block_[65536];
    std::size_t at_ = 0, end_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace tvx
