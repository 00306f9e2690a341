/*
 * Wraps a stdio stream so that the first failure sticks: check records its error number, and later
 * writes and flushes return false without touching the stream. The functions after the class put
 * messages on standard error.
 */
#include "console/output.h"

#include <cerrno>

namespace tvx {

bool Output::check(bool ok) {
    // EIO stands in when a call failed without setting errno, since an error_ of 0 would mean
    // success.
    if (!ok && error_ == 0) error_ = errno != 0 ? errno : EIO;
    return error_ == 0;
}

bool Output::write(std::string_view text) {
    if (failed()) return false;
    errno = 0;
    return check(std::fwrite(text.data(), 1, text.size(), stream_) == text.size());
}

bool Output::flush() {
    if (failed()) return false;
    errno = 0;
    return check(std::fflush(stream_) == 0);
}

bool Output::close() {
    errno = 0;
    const bool flushed = failed() || std::fflush(stream_) == 0;
    const bool errorSeen = std::ferror(stream_) != 0;
    // Runs even after an earlier failure, so the stream is released in every case.
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return check(flushed && !errorSeen && closed);
}

bool standardErrorIntact() { return std::fflush(stderr) == 0 && std::ferror(stderr) == 0; }

void reportOutOfMemory(const Language& language) {
    std::fprintf(stderr, "%s: %s\n", language.program, language.outOfMemory);
}

void reportError(const Language& language, const char* what, int error) {
    std::fprintf(stderr, "%s: %s: %s\n", language.program, what, errorWords(error, language));
}

}  // namespace tvx
