// Many lines at once: a column of lines, res chained from each to the next
// as tolvanex-batch chains it or every line on its own, with the GIL
// released while the evaluator runs.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace tvx::python {

// How the lines are read: res = `prev` for the first line, or for every
// line unless chained; None, a float nan and pandas.NA give nan (and leave
// res as it was) when `missingAsNan`, and raise TypeError otherwise.
struct Many {
    double prev = 0.0;
    bool chain = true;
    bool missingAsNan = false;
};

// The arguments (lines, prev=0.0, *, chain=True, missing='raise'), and with
// `language` also language='en', of `function`; false with the error set.
bool readMany(const char* function, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject*& lines,
              Many& many, int* language);

// The values of the lines of any iterable of str, each with one line end
// dropped: a list of float, or null with the error set (TypeError for a str
// given as the iterable, or an item that is not a str; MemoryError; or what
// a signal's handler raises).
PyObject* valuesOf(PyObject* lines, const Many& many);

// The same values as a bytearray of C doubles, 8 bytes each.
PyObject* doublesOf(PyObject* lines, const Many& many);

// The notes of the same lines: a list of (row, Note), the row counted from 0.
PyObject* notesOfMany(PyObject* lines, const Many& many, int language);

}  // namespace tvx::python
