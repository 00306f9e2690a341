// Reading input one line at a time, whatever its length.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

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

// One read of `in`'s descriptor, as much as has come up to `size` bytes (a
// stream without one, in memory, is read through stdio); a read interrupted
// by a signal is taken up again. The count read, 0 at the end of input, or
// -1 on a failure, with errno set.
long readSome(std::FILE* in, char* buffer, std::size_t size);

// The text of a stream as it is read, a block at a time, for lines to be
// taken from it later (nextLine): lines are kept as they come, except that
// of a line longer than the limit only enough is kept to tell so, so that no
// input makes the text grow without bound.
class KeptLines {
public:
    explicit KeptLines(std::size_t limit) : keep_(limit + 2) {}  // the CR of a CR LF may be one beyond
    // `data` holds the next `size` bytes of the stream, just read: moves what
    // of them is kept to its front, and returns how many that is.
    std::size_t keep(char* data, std::size_t size);
    // Whether the text kept so far ends with a whole line (or is empty).
    bool atLineStart() const { return length_ == 0; }
    // The characters of the line not yet ended that lie at the end of the text.
    std::size_t unfinished() const { return length_ < keep_ ? length_ : keep_; }
    // All the characters of the line not yet ended, kept or not.
    std::size_t unfinishedLength() const { return length_; }

private:
    std::size_t keep_;
    std::size_t length_ = 0;  // characters of the line not yet ended, all read so far
};

// The LFs in `text`.
std::size_t lineEnds(std::string_view text);

// Takes the next line off `rest`, which holds whole lines and at the end of
// the input perhaps one without its LF: `line`, without its LF or CR LF, or
// tooLong (and `line` empty), or end once `rest` is empty.
ReadStatus nextLine(std::string_view& rest, std::size_t limit, std::string_view& line);

}  // namespace tvx
