// Preloaded into a console under test, this stands for the moments that
// timing alone would hit only by luck:
//   TVXTEST_DIE_BEFORE_RENAME   the session is killed (SIGKILL) just before it
//                               renames a new history file over the old one;
//   TVXTEST_NO_UNNAMED_FILES    unnamed files (O_TMPFILE) are refused, as on
//                               file systems that lack them.
#undef _FORTIFY_SOURCE  // its inline openat would stand beside the one below
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    if (std::getenv("TVXTEST_DIE_BEFORE_RENAME") != nullptr && std::strstr(from, ".tolvanex-") != nullptr) {
        ::raise(SIGKILL);
    }
    return real(fromFolder, from, toFolder, to);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list rest;
        va_start(rest, flags);
        mode = va_arg(rest, mode_t);
        va_end(rest);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("TVXTEST_NO_UNNAMED_FILES") != nullptr) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(folder, path, flags, mode);
}
