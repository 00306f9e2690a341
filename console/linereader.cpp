#include "console/linereader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif
#ifdef __SSE2__
#include <emmintrin.h>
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

long readSome(std::FILE* in, char* buffer, std::size_t size) {
#ifdef _WIN32
    const int fd = _fileno(in);
#else
    const int fd = ::fileno(in);
#endif
    for (;;) {
        long n;
        if (fd < 0) {
            n = static_cast<long>(std::fread(buffer, 1, size, in));
            if (n == 0 && std::ferror(in)) n = -1;
        } else {
#ifdef _WIN32
            n = _read(fd, buffer, static_cast<unsigned>(size));
#else
            n = static_cast<long>(::read(fd, buffer, size));
#endif
        }
        if (n >= 0 || errno != EINTR) return n;
        if (fd < 0) std::clearerr(in);  // a signal interrupted the read
    }
}

std::size_t KeptLines::keep(char* data, std::size_t size) {
    char* end = data + size;
    auto* first = static_cast<char*>(std::memchr(data, '\n', size));
    if (first == nullptr) {  // the line not yet ended goes on
        const std::size_t kept = length_ < keep_ ? std::min(size, keep_ - length_) : 0;
        length_ += size;
        return kept;
    }
    // The end of the line not yet ended, of which some may go.
    const std::size_t ending = static_cast<std::size_t>(first - data);
    const std::size_t kept = length_ < keep_ ? std::min(ending, keep_ - length_) : 0;
    if (kept < ending) {
        std::memmove(data + kept, first, static_cast<std::size_t>(end - first));
        end -= ending - kept;
        first = data + kept;
    }
    // Whole lines, each shorter than what was read: kept as they are. The
    // line after them is short, as a rule, and found from the end.
    char* last = end;
    while (last[-1] != '\n') --last;
    length_ = static_cast<std::size_t>(end - last);
    return static_cast<std::size_t>(last - data) + std::min(length_, keep_);
}

// Sixteen characters at a time where the processor compares that many at
// once, four such steps to each sum: a line of typical length costs a few
// instructions, where a search for each LF in turn costs a call a line.
std::size_t lineEnds(std::string_view text) {
    const char* from = text.data();
    const char* const to = from + text.size();
    std::size_t n = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    const auto found = [&lf](const char* at) {  // -1 in each byte that is an LF, else 0
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), lf);
    };
    __m128i sums = zero;  // the LFs, in two halves
    for (; to - from >= 64; from += 64) {
        const __m128i each =
            _mm_add_epi8(_mm_add_epi8(found(from), found(from + 16)), _mm_add_epi8(found(from + 32), found(from + 48)));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_sub_epi8(zero, each), zero));
    }
    for (; to - from >= 16; from += 16) sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_sub_epi8(zero, found(from)), zero));
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
    n = static_cast<std::size_t>(halves[0] + halves[1]);
#endif
    return n + static_cast<std::size_t>(std::count(from, to, '\n'));
}

ReadStatus nextLine(std::string_view& rest, std::size_t limit, std::string_view& line) {
    line = {};
    if (rest.empty()) return ReadStatus::end;
    const std::size_t lf = rest.find('\n');
    std::string_view found = rest.substr(0, lf);
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
    if (found.ends_with('\r')) found.remove_suffix(1);
    if (found.size() > limit) return ReadStatus::tooLong;
    line = found;
    return ReadStatus::line;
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
