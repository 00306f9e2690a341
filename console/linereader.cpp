#include "console/linereader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tvx {
namespace {

// One character; the stream is read by this thread alone.
int nextChar(std::FILE* in) {
#ifdef _WIN32
    return _getc_nolock(in);
#else
    return getc_unlocked(in);
#endif
}

// The end of a line read whole (`length` characters before its LF, of which
// the first ones are in `line`): a CR before the LF is no part of the line.
ReadStatus finishLine(std::string& line, std::size_t length, std::size_t limit) {
    const bool endsInCr = !line.empty() && line.size() == length && line.back() == '\r';
    if (endsInCr) {
        line.pop_back();
        --length;
    }
    if (length > limit) {
        line.clear();
        return ReadStatus::tooLong;
    }
    return ReadStatus::line;
}

}  // namespace

// What one read of the descriptor gives, so that a line is answered as soon
// as it arrives (from a terminal or a slow pipe); a stream without one (in
// memory) is read through stdio.
bool BlockLineReader::refill() {
    if (failed_) return false;
    at_ = end_ = 0;
#ifdef _WIN32
    const int fd = _fileno(in_);
#else
    const int fd = ::fileno(in_);
#endif
    for (;;) {
        long n;
        if (fd < 0) {
            n = static_cast<long>(std::fread(block_, 1, sizeof block_, in_));
            if (n == 0 && std::ferror(in_)) n = -1;
        } else {
#ifdef _WIN32
            n = _read(fd, block_, sizeof block_);
#else
            n = static_cast<long>(::read(fd, block_, sizeof block_));
#endif
        }
        if (n > 0) {
            end_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) return false;  // the end of input
        if (errno != EINTR) break;
        if (fd < 0) std::clearerr(in_);  // a signal interrupted the read
    }
    failed_ = true;
    error_ = errno;
    return false;
}

ReadStatus BlockLineReader::next(std::string& line, std::size_t limit) {
    line.clear();
    std::size_t length = 0;  // every character before the LF, CR included
    for (;;) {
        if (at_ == end_ && !refill()) {
            if (failed_) {
                errno = error_;
                return ReadStatus::error;
            }
            if (length == 0) return ReadStatus::end;
            break;
        }
        const char* from = block_ + at_;
        const auto* lf = static_cast<const char*>(std::memchr(from, '\n', end_ - at_));
        const std::size_t count = lf != nullptr ? static_cast<std::size_t>(lf - from) : end_ - at_;
        // One character beyond the limit is kept: it may be the CR of a CR LF.
        if (length <= limit) line.append(from, std::min(count, limit + 1 - length));
        length += count;
        at_ += count;
        if (lf != nullptr) {
            ++at_;
            break;
        }
    }
    return finishLine(line, length, limit);
}

ReadStatus readLine(std::FILE* in, std::string& line, std::size_t limit) {
    line.clear();
    std::size_t length = 0;  // every character before the LF, CR included
    int c = 0;
    for (;;) {
        c = nextChar(in);
        if (c == '\n') break;
        if (c == EOF) {
            if (!std::ferror(in) || errno != EINTR) break;
            std::clearerr(in);  // a signal (a stop, a resize) interrupted the read
            continue;
        }
        // One character beyond the limit is kept: it may be the CR of a CR LF.
        if (length <= limit) line.push_back(static_cast<char>(c));
        ++length;
    }
    if (c == EOF && std::ferror(in)) return ReadStatus::error;
    if (c == EOF && length == 0) return ReadStatus::end;
    return finishLine(line, length, limit);
}

}  // namespace tvx
