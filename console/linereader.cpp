#include "console/linereader.h"

#include <algorithm>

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
    while ((c = nextChar(in)) != EOF && c != '\n') {
        // One character beyond the limit is kept: it may be the CR of a CR LF.
        if (line.size() <= limit) line.push_back(static_cast<char>(c));
        ++length;
    }
    if (c == EOF && length == 0) return ReadStatus::end;
    return finishLine(line, length, limit);
}

ReadStatus readLine(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    std::size_t length = 0;
    char chunk[4096];
    for (;;) {
        in.getline(chunk, sizeof chunk);
        const auto got = static_cast<std::size_t>(in.gcount());
        const bool lineEnded = !in.fail();  // a full chunk without LF sets failbit
        const std::size_t chars = lineEnded && !in.eof() ? got - 1 : got;  // less the LF
        if (in.bad() || (in.eof() && got == 0 && length == 0)) return ReadStatus::end;
        // One character beyond the limit is kept: it may be the CR of a CR LF.
        if (line.size() <= limit) line.append(chunk, std::min(chars, limit + 1 - line.size()));
        length += chars;
        if (lineEnded || in.eof()) break;
        in.clear();
    }
    return finishLine(line, length, limit);
}

}  // namespace tvx
