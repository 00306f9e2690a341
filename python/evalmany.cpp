#include "python/evalmany.h"

#include <cstddef>
#include <new>
#include <vector>

#include "python/lines.h"
#include "tolvanex/tolvanex.h"

namespace tvx::python {

namespace {

// Lines are taken from the iterable a block at a time and evaluated without
// the GIL, so that a generator over a large file is never held in memory
// whole and other threads run meanwhile. Between blocks the GIL is taken
// back and pending signals are handled, so a block is kept short: at most
// kBlock lines, and it ends with the line that brings its text to
// kBlockBytes. Even deeply nested lines then take a few milliseconds a
// block, and Ctrl-C is answered well within a tenth of a second.
constexpr std::size_t kBlock = 4096;
constexpr std::size_t kBlockBytes = 64 * 1024;

// Evaluates `lines` in turn, each with the value of the one before as res.
void evaluate(const std::vector<Line>& lines, double& prev, std::vector<double>& values) {
    Py_BEGIN_ALLOW_THREADS;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        prev = tvx_eval(lines[i].data(), lines[i].size(), prev);
        values[i] = prev;
    }
    Py_END_ALLOW_THREADS;
}

bool append(PyObject* list, const std::vector<double>& values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        PyObject* value = PyFloat_FromDouble(values[i]);
        if (value == nullptr) return false;
        const int failed = PyList_Append(list, value);
        Py_DECREF(value);
        if (failed != 0) return false;
    }
    return true;
}

// Reads the next block of lines from `iterator` into `lines`, whose room
// is reserved; false with the error set.
bool readBlock(PyObject* iterator, std::size_t& index, std::vector<Line>& lines) {
    lines.clear();
    std::size_t bytes = 0;
    while (lines.size() < kBlock && bytes < kBlockBytes) {
        PyObject* item = PyIter_Next(iterator);
        if (item == nullptr) return PyErr_Occurred() == nullptr;
        if (!PyUnicode_Check(item)) {
            PyErr_Format(PyExc_TypeError, "eval_many() takes lines of str, but item %zu is %.100s", index,
                         Py_TYPE(item)->tp_name);
            Py_DECREF(item);
            return false;
        }
        const bool read = lines.emplace_back().read("eval_many", "lines", item);
        Py_DECREF(item);
        if (!read) return false;
        bytes += lines.back().size();
        ++index;
    }
    return true;
}

}  // namespace

PyObject* valuesOf(PyObject* lines, double prev) {
    if (PyUnicode_Check(lines) || PyBytes_Check(lines)) {
        PyErr_Format(PyExc_TypeError, "eval_many() takes an iterable of lines, not one %.100s: use eval() for it",
                     Py_TYPE(lines)->tp_name);
        return nullptr;
    }
    PyObject* iterator = PyObject_GetIter(lines);
    if (iterator == nullptr) return nullptr;
    PyObject* results = PyList_New(0);
    try {
        std::vector<Line> block;
        std::vector<double> values(kBlock);
        block.reserve(kBlock);
        std::size_t index = 0;
        bool ok = results != nullptr;
        while (ok) {
            ok = readBlock(iterator, index, block);
            if (!ok || block.empty()) break;
            evaluate(block, prev, values);
            // KeyboardInterrupt, or whatever the handler raises, ends the call.
            ok = append(results, values, block.size()) && PyErr_CheckSignals() == 0;
        }
        if (!ok) Py_CLEAR(results);
    } catch (const std::bad_alloc&) {
        Py_CLEAR(results);
        PyErr_NoMemory();
    }
    Py_DECREF(iterator);
    return results;
}

}  // namespace tvx::python
