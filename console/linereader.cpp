#include "linereader.h"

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

}  // namespace tvx
