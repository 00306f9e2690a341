// Lines between Python and the C interface. A line is a str and reaches the
// evaluator as its UTF-8 bytes; a str with lone surrogates, as a file read
// with errors="surrogateescape" gives, stands for the bytes they escape, so
// that any bytes tolvanex-batch reads can be evaluated from Python too.
// Texts come back the same way.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "tolvanex/tolvanex.h"

namespace tvx::python {

// The bytes of one str, kept alive with it.
class Line {
public:
    Line() = default;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    Line(Line&& other) noexcept : str_(other.str_), escaped_(other.escaped_), bytes_(other.bytes_) {
        other.str_ = other.escaped_ = nullptr;
    }
    Line& operator=(Line&& other) noexcept;
    ~Line() {
        Py_XDECREF(str_);
        Py_XDECREF(escaped_);
    }

    // Takes the str `object`, into a Line that has read none yet. False,
    // with TypeError naming `name` of `function` for anything but a str, or
    // UnicodeEncodeError for a surrogate that escapes no byte.
    bool read(const char* function, const char* name, PyObject* object) {
        // Most lines are ASCII, whose characters are their UTF-8 bytes.
        if (PyUnicode_Check(object) && PyUnicode_IS_COMPACT_ASCII(object)) {
            take(object);
            bytes_ = std::string_view(static_cast<const char*>(PyUnicode_DATA(object)),
                                      static_cast<std::size_t>(PyUnicode_GET_LENGTH(object)));
            return true;
        }
        return readEncoded(function, name, object);
    }

    // Drops one line end, LF or CR LF, as tolvanex-batch reads lines from a
    // file (a CR alone ends the last line of one too).
    void dropLineEnd() {
        if (bytes_.ends_with('\n')) bytes_.remove_suffix(1);
        if (bytes_.ends_with('\r')) bytes_.remove_suffix(1);
    }

    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    std::string_view bytes() const { return bytes_; }
    PyObject* str() const { return str_; }  // borrowed

private:
    void take(PyObject* object) { str_ = Py_NewRef(object); }
    bool readEncoded(const char* function, const char* name, PyObject* object);

    PyObject* str_ = nullptr;      // the str
    PyObject* escaped_ = nullptr;  // the bytes it escapes, if it has surrogates
    std::string_view bytes_;
};

// The value of `line` with res = `prev`, as tvx_eval gives it; false with
// MemoryError set when the library ran out of memory (NAN with errno ENOMEM).
inline bool evalLine(const Line& line, double prev, double& value) {
    errno = 0;
    value = tvx_eval(line.data(), line.size(), prev);
    if (!std::isnan(value) || errno != ENOMEM) return true;
    PyErr_NoMemory();
    return false;
}

// A str of bytes the C interface wrote, escaping those that are not UTF-8.
PyObject* textOf(std::string_view bytes);

// The columns of a str in characters, from the C interface's columns in its
// UTF-8 bytes; quickest when asked in increasing order.
class Columns {
public:
    explicit Columns(PyObject* line) : line_(line) {}
    // The character column, from 1, of the byte at `byteColumn`, from 1.
    std::size_t of(std::size_t byteColumn);

private:
    PyObject* line_;
    Py_ssize_t characters_ = 0;  // characters passed
    std::size_t bytes_ = 0;      // and their bytes
};

}  // namespace tvx::python
