#include "python/evalmany.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "python/arguments.h"
#include "python/lines.h"
#include "python/notes.h"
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

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// pandas' missing value, known by its type's name so that pandas need not be imported.
bool isPandasNA(PyObject* item) {
    PyTypeObject* type = Py_TYPE(item);
    if (std::strcmp(type->tp_name, "NAType") != 0) return false;
    PyObject* module = PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__module__");
    const bool pandas = module != nullptr && PyUnicode_Check(module) &&
                        PyUnicode_CompareWithASCIIString(module, "pandas._libs.missing") == 0;
    if (module == nullptr) PyErr_Clear();
    Py_XDECREF(module);
    return pandas;
}

bool isMissing(PyObject* item) {
    return item == Py_None || (PyFloat_Check(item) && std::isnan(PyFloat_AS_DOUBLE(item))) || isPandasNA(item);
}

// One block of lines, a missing value a Line that has read nothing.
struct Block {
    std::vector<Line> lines;
    std::size_t first = 0;  // the row of lines[0]

    std::size_t size() const { return lines.size(); }
    bool missing(std::size_t i) const { return lines[i].str() == nullptr; }
};

// Takes the lines of an iterable block by block. A list or a tuple is read
// by index, as its iterator reads it (the length is asked again at every
// item, since another thread may change a list between blocks), without a
// call for each item.
class Reader {
public:
    Reader(const char* function, const Many& many) : function_(function), missingAsNan_(many.missingAsNan) {}
    ~Reader() {
        Py_XDECREF(iterator_);
        Py_XDECREF(sequence_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // False with TypeError for a str or bytes, or what iter() raises.
    bool open(PyObject* lines) {
        if (PyUnicode_Check(lines) || PyBytes_Check(lines)) {
            PyErr_Format(PyExc_TypeError, "%s() takes an iterable of lines, not one %.100s: use eval() for it",
                         function_, Py_TYPE(lines)->tp_name);
            return false;
        }
        if (PyList_CheckExact(lines) || PyTuple_CheckExact(lines)) {
            sequence_ = Py_NewRef(lines);
            return true;
        }
        iterator_ = PyObject_GetIter(lines);
        return iterator_ != nullptr;
    }

    // How many lines there are, if that is known before they are read.
    std::size_t known() const {
        if (sequence_ == nullptr) return 0;
        return static_cast<std::size_t>(PyList_CheckExact(sequence_) ? PyList_GET_SIZE(sequence_)
                                                                     : PyTuple_GET_SIZE(sequence_));
    }

    // The next block, empty at the end; false with the error set.
    bool next(Block& block) {
        block.lines.clear();
        block.first = row_;
        if (sequence_ == nullptr) {
            return fill<true>(block, [this](PyObject*& item) {
                item = PyIter_Next(iterator_);
                return item != nullptr;
            });
        }
        if (PyTuple_CheckExact(sequence_)) {
            return fill<false>(block, [this](PyObject*& item) {
                if (row_ >= static_cast<std::size_t>(PyTuple_GET_SIZE(sequence_))) return false;
                item = PyTuple_GET_ITEM(sequence_, static_cast<Py_ssize_t>(row_));
                return true;
            });
        }
        return fill<false>(block, [this](PyObject*& item) {
            if (row_ >= static_cast<std::size_t>(PyList_GET_SIZE(sequence_))) return false;
            item = PyList_GET_ITEM(sequence_, static_cast<Py_ssize_t>(row_));
            return true;
        });
    }

private:
    // Fills `block` with the items `next(item)` gives (new references if
    // `owned`, else borrowed), until it gives none; false with the error set.
    template <bool owned, class Next>
    bool fill(Block& block, Next next) {
        std::size_t bytes = 0;
        while (block.size() < kBlock && bytes < kBlockBytes) {
            PyObject* item;
            if (!next(item)) return PyErr_Occurred() == nullptr;
            const bool read = take(item, block);
            if constexpr (owned) Py_DECREF(item);
            if (!read) return false;
            bytes += block.lines.back().size();
            ++row_;
        }
        return true;
    }

    // Takes one item, borrowed: a str is held by its Line before any Python
    // code can run; anything else is held here, since what is asked of it
    // (its repr() for a message) may run code that changes a list.
    bool take(PyObject* item, Block& block) {
        Line& line = block.lines.emplace_back();
        if (PyUnicode_Check(item)) {
            if (!line.read(function_, "lines", item)) return false;
            line.dropLineEnd();
            return true;
        }
        Py_INCREF(item);
        const bool taken = takeOther(item);
        Py_DECREF(item);
        return taken;
    }

    bool takeOther(PyObject* item) {
        if (isMissing(item)) {
            if (missingAsNan_) return true;
            PyErr_Format(PyExc_TypeError,
                         "%s() takes lines of str, but item %zu is %.100s %R (missing='nan' gives nan for it)",
                         function_, row_, Py_TYPE(item)->tp_name, item);
            return false;
        }
        PyErr_Format(PyExc_TypeError, "%s() takes lines of str, but item %zu is %.100s", function_, row_,
                     Py_TYPE(item)->tp_name);
        return false;
    }

    const char* function_;
    bool missingAsNan_;
    PyObject* iterator_ = nullptr;
    PyObject* sequence_ = nullptr;  // a list or a tuple, read by index
    std::size_t row_ = 0;
};

// Evaluates a block without the GIL, each line with res = prev, and prev
// then its value if chained. False if the memory ran out.
bool evaluate(const Block& block, const Many& many, double& prev, double* values) {
    bool enough = true;
    const Line* lines = block.lines.data();
    const std::size_t size = block.size();
    int& error = errno;  // this thread's, asked for once
    Py_BEGIN_ALLOW_THREADS;
    for (std::size_t i = 0; i < size; ++i) {
        if (lines[i].str() == nullptr) {  // missing
            values[i] = kMissing;
            continue;
        }
        error = 0;
        const double value = tvx_eval(lines[i].data(), lines[i].size(), prev);
        if (std::isnan(value) && error == ENOMEM) {
            enough = false;
            break;
        }
        values[i] = value;
        if (many.chain) prev = value;
    }
    Py_END_ALLOW_THREADS;
    return enough;
}

// Runs `start(reader)` once the lines are open, then `process(block)` for
// each block, with the GIL; false with the error set.
template <class Start, class Process>
bool forEachBlock(PyObject* lines, const char* function, const Many& many, Start start, Process process) {
    try {
        Reader reader(function, many);
        if (!reader.open(lines)) return false;
        start(reader);
        Block block;
        block.lines.reserve(kBlock);
        for (;;) {
            if (!reader.next(block)) return false;
            if (block.size() == 0) return true;
            // KeyboardInterrupt, or whatever the handler raises, ends the call.
            if (!process(block) || PyErr_CheckSignals() != 0) return false;
        }
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return false;
    }
}

// Evaluates each block into the room that `room(reader, block)` gives for its
// values (null with the error set when it has none).
template <class Start, class Room>
bool forEachValues(PyObject* lines, const char* function, const Many& many, Start start, Room room) {
    double prev = many.prev;
    return forEachBlock(lines, function, many, start, [&](const Block& block) {
        double* values = room(block);
        if (values == nullptr) return false;
        if (evaluate(block, many, prev, values)) return true;
        PyErr_NoMemory();
        return false;
    });
}

}  // namespace

bool readMany(const char* function, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject*& lines,
              Many& many, int* language) {
    PyObject* slots[5] = {};
    const bool read =
        language == nullptr
            ? readArguments({function, {"lines", "prev", "chain", "missing"}, 1, 2}, args, nargs, kwnames, slots)
            : readArguments({function, {"lines", "prev", "chain", "missing", "language"}, 1, 2}, args, nargs, kwnames,
                            slots);
    if (!read || !readNumber(function, "prev", slots[1], 0.0, many.prev) ||
        !readFlag(function, "chain", slots[2], true, many.chain)) {
        return false;
    }
    if (slots[3] != nullptr) {
        if (!PyUnicode_Check(slots[3])) {
            notAString(function, "missing", slots[3]);
            return false;
        }
        const bool raise = PyUnicode_CompareWithASCIIString(slots[3], "raise") == 0;
        if (!raise && PyUnicode_CompareWithASCIIString(slots[3], "nan") != 0) {
            PyErr_Format(PyExc_ValueError,
                         "%s(): missing must be 'raise' (TypeError for None, nan or pandas.NA) or 'nan' (nan for "
                         "them), not %R",
                         function, slots[3]);
            return false;
        }
        many.missingAsNan = !raise;
    }
    lines = slots[0];
    return language == nullptr || readLanguage(function, slots[4], TVX_ENGLISH, *language);
}

PyObject* valuesOf(PyObject* lines, const Many& many) {
    // The values are kept as doubles until the end, and only then made into
    // floats: a call stopped by Ctrl-C has a block of memory to let go of,
    // not millions of objects.
    std::vector<double> all;
    try {
        const bool done = forEachValues(
            lines, "eval_many", many, [&all](const Reader& reader) { all.reserve(reader.known()); },
            [&all](const Block& block) {
                all.resize(all.size() + block.size());
                return all.data() + all.size() - block.size();
            });
        if (!done) return nullptr;
    } catch (const std::bad_alloc&) {
        return PyErr_NoMemory();
    }
    PyObject* results = PyList_New(static_cast<Py_ssize_t>(all.size()));
    if (results == nullptr) return nullptr;
    for (std::size_t i = 0; i < all.size(); ++i) {
        PyObject* value = PyFloat_FromDouble(all[i]);
        if (value == nullptr) {
            Py_DECREF(results);
            return nullptr;
        }
        PyList_SET_ITEM(results, static_cast<Py_ssize_t>(i), value);
    }
    return results;
}

PyObject* doublesOf(PyObject* lines, const Many& many) {
    PyObject* results = PyByteArray_FromStringAndSize(nullptr, 0);
    if (results == nullptr) return nullptr;
    // The bytearray is no one else's until it is returned, so the values are
    // written into it without the GIL.
    const bool done = forEachValues(
        lines, "eval_array", many, [](const Reader&) {},
        [results](const Block& block) -> double* {
            const Py_ssize_t size = PyByteArray_GET_SIZE(results);
            const std::size_t bytes = block.size() * sizeof(double);
            if (PyByteArray_Resize(results, size + static_cast<Py_ssize_t>(bytes)) != 0) return nullptr;
            return reinterpret_cast<double*>(PyByteArray_AS_STRING(results) + size);
        });
    if (!done) Py_CLEAR(results);
    return results;
}

PyObject* notesOfMany(PyObject* lines, const Many& many, int language) {
    PyObject* results = PyList_New(0);
    if (results == nullptr) return nullptr;
    Collector collector{language, {}};
    double prev = many.prev;
    // The notes are collected without the GIL, as the values are found, and
    // made into Notes with it.
    const auto notesOfBlock = [&](const Block& block) {
        collector.notes.clear();
        Py_BEGIN_ALLOW_THREADS;
        for (std::size_t i = 0; i < block.size() && !collector.failed; ++i) {
            if (block.missing(i)) continue;
            collector.row = block.first + i;
            const double value = collector.collect(block.lines[i], prev);
            if (many.chain) prev = value;
        }
        Py_END_ALLOW_THREADS;
        if (collector.failed) {
            PyErr_NoMemory();
            return false;
        }
        std::size_t row = SIZE_MAX;
        Columns columns(nullptr);
        for (const Told& told : collector.notes) {
            if (told.row != row) {
                row = told.row;
                columns = Columns(block.lines[row - block.first].str());
            }
            PyObject* note = noteOf(told, columns);
            PyObject* pair = note == nullptr ? nullptr : Py_BuildValue("(nN)", static_cast<Py_ssize_t>(row), note);
            if (pair == nullptr) return false;
            const int failed = PyList_Append(results, pair);
            Py_DECREF(pair);
            if (failed != 0) return false;
        }
        return true;
    };
    const bool done = forEachBlock(
        lines, "notes_many", many, [](const Reader&) {}, notesOfBlock);
    if (!done) Py_CLEAR(results);
    return results;
}

}  // namespace tvx::python
