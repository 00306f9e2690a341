/*
 * Gets the bytes of a str for the evaluator, and turns bytes and byte columns back into text and
 * character columns. A surrogate that escapes a byte counts as that one byte in both directions,
 * so columns agree with the bytes that were evaluated.
 */
#include "python/lines.h"

#include <utility>

#include "python/arguments.h"

namespace tvx::python {

namespace {

// The UTF-8 bytes of one character, or 1 for a surrogate that escapes a byte.
std::size_t utf8Length(Py_UCS4 c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    // Tested before the three-byte case, which would otherwise take these surrogates in.
    if (c >= 0xDC80 && c <= 0xDCFF) return 1;
    return c < 0x10000 ? 3 : 4;
}

}  // namespace

Line& Line::operator=(Line&& other) noexcept {
    // The old references go to `other`, whose destructor releases them. The view is swapped along
    // with them because it points into what they own.
    std::swap(str_, other.str_);
    std::swap(escaped_, other.escaped_);
    std::swap(bytes_, other.bytes_);
    return *this;
}

bool Line::readEncoded(const char* function, const char* name, PyObject* object) {
    if (!PyUnicode_Check(object)) {
        notAString(function, name, object);
        return false;
    }
    // Held first, as the view below points into UTF-8 that the str itself keeps.
    take(object);
    Py_ssize_t size = 0;
    if (const char* data = PyUnicode_AsUTF8AndSize(object, &size); data != nullptr) {
        bytes_ = std::string_view(data, static_cast<std::size_t>(size));
        return true;
    }
    // Only a surrogate is worth a second try; a MemoryError, say, goes out as it is.
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return false;
    PyErr_Clear();
    PyObject* escaped = PyUnicode_AsEncodedString(object, "utf-8", "surrogateescape");
    if (escaped == nullptr) return false;
    escaped_ = escaped;
    bytes_ = std::string_view(PyBytes_AS_STRING(escaped), static_cast<std::size_t>(PyBytes_GET_SIZE(escaped)));
    return true;
}

PyObject* textOf(std::string_view bytes) {
    return PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
}

std::size_t Columns::of(std::size_t byteColumn) {
    const std::size_t offset = byteColumn == 0 ? 0 : byteColumn - 1;
    if (offset < bytes_) {  // asked out of order: count again from the start
        characters_ = 0;
        bytes_ = 0;
    }
    const Py_ssize_t length = PyUnicode_GET_LENGTH(line_);
    const int kind = PyUnicode_KIND(line_);
    const void* data = PyUnicode_DATA(line_);
    while (characters_ < length) {
        const std::size_t next = bytes_ + utf8Length(PyUnicode_READ(kind, data, characters_));
        // In "é+1" byte column 3 (offset 2) passes é, two bytes, and gives character 2; byte
        // column 2, inside é, gives character 1.
        if (next > offset) break;
        bytes_ = next;
        ++characters_;
    }
    // A column past the last character (the end of the line) counts on in bytes.
    return static_cast<std::size_t>(characters_) + 1 + (characters_ == length ? offset - bytes_ : 0);
}

}  // namespace tvx::python
