#include "batch/inputready.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#endif

namespace tvx {

#ifdef _WIN32

bool inputReady(std::FILE* in) {
    const int fd = _fileno(in);
    if (fd < 0) return true;  // a stream in memory
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return false;
    switch (GetFileType(handle)) {
        case FILE_TYPE_DISK: return true;
        case FILE_TYPE_PIPE: {
            DWORD waiting = 0;
            // A pipe whose writer is gone fails the peek: the read ends at once.
            if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr)) return true;
            return waiting > 0;
        }
        default: return false;
    }
}

#else

bool inputReady(std::FILE* in) {
    const int fd = ::fileno(in);
    if (fd < 0) return true;  // a stream in memory
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

#endif

}  // namespace tvx
