#include "python/rewrite.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "tolvanex/tolvanex.h"

namespace tvx::python {

PyObject* rewriteOf(const Line& line, double prev, double& value) {
    // Most lines fit here; a longer text is asked for again with room for it.
    // A text of no bytes with errno ENOMEM: the library ran out of memory
    // (every rewritten text ends in "+(0)").
    char small[512];
    errno = 0;
    std::size_t length = tvx_rewrite(line.data(), line.size(), prev, 0, &value, small, sizeof small);
    if (length == 0 && errno == ENOMEM) return PyErr_NoMemory();
    if (length < sizeof small) return textOf(std::string_view(small, length));
    try {
        std::string text(length + 1, '\0');
        errno = 0;
        length = tvx_rewrite(line.data(), line.size(), prev, 0, &value, text.data(), text.size());
        if (length == 0 && errno == ENOMEM) return PyErr_NoMemory();
        return textOf(std::string_view(text.data(), std::min(length, text.size() - 1)));
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
}

}  // namespace tvx::python
