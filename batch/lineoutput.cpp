#include "batch/lineoutput.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tvx {
namespace {

#ifdef _WIN32
long writeSome(int fd, const char* bytes, std::size_t size) { return _write(fd, bytes, static_cast<unsigned>(size)); }
#else
long writeSome(int fd, const char* bytes, std::size_t size) { return static_cast<long>(::write(fd, bytes, size)); }
#endif

// The signal handler runs on the main thread, which writes (the threads of
// the pool take no signals), so these need be no more than sig_atomic_t.
volatile std::sig_atomic_t writing = 0;  // a write of standard output is under way
volatile std::sig_atomic_t stopBy = 0;   // the signal that came during it

[[noreturn]] void endBy(int sig) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);  // where the signal is held back all the same
}

#ifndef _WIN32
// Outside a write the program ends at once: what it has written ends on a
// line end. During one, the write is interrupted (no restart) and finishes
// its line first.
extern "C" void stop(int sig) {
    if (writing == 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);  // held back until the handler returns
        return;
    }
    stopBy = sig;
}
#endif

}  // namespace

void LineOutput::stopAtLineEnds() {
#ifndef _WIN32
    for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
        struct sigaction action {};
        if (::sigaction(sig, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
        action.sa_handler = stop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction(sig, &action, nullptr);
    }
#endif
}

bool LineOutput::write(std::string_view text) {
    if (failed()) return false;
    writing = 1;
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0 && stopBy == 0) {
        const long n = writeSome(fd_, next, left);
        if (n > 0) {
            next += n;
            left -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            error_ = n < 0 && errno != 0 ? errno : EIO;
            writing = 0;
            return false;
        }
    }
    if (stopBy != 0) {
        // The rest of the line begun, through its LF; a failure here changes nothing.
        if (next != text.data() && next[-1] != '\n') {
            const void* lf = std::memchr(next, '\n', left);
            std::size_t rest = lf == nullptr ? left : static_cast<std::size_t>(static_cast<const char*>(lf) - next) + 1;
            while (rest > 0) {
                const long n = writeSome(fd_, next, rest);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                next += n;
                rest -= static_cast<std::size_t>(n);
            }
        }
        endBy(stopBy);
    }
    writing = 0;
    if (stopBy != 0) endBy(stopBy);
    return true;
}

bool LineOutput::close() {
#ifdef _WIN32
    const bool closed = _close(fd_) == 0;
#else
    const bool closed = ::close(fd_) == 0 || errno == EINTR;
#endif
    if (!closed && error_ == 0) error_ = errno != 0 ? errno : EIO;
    return !failed();
}

}  // namespace tvx
