#include "console/linereader.h"

#include <cerrno>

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
