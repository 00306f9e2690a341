// Many lines at once, res chained from each to the next as tolvanex-batch
// chains it, with the GIL released while the evaluator runs.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace tvx::python {

// The values of the lines of any iterable of str, res = `prev` for the
// first: a list of float, or null with the error set (TypeError for a str
// given as the iterable, or an item that is not a str).
PyObject* valuesOf(PyObject* lines, double prev);

}  // namespace tvx::python
