// The line as the evaluator rewrote it, as tolvanex-batch -t shows it.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python/lines.h"

namespace tvx::python {

// The rewritten text of `line` with res = `prev`, as a str, and its value
// in `value`; null with the error set.
PyObject* rewriteOf(const Line& line, double prev, double& value);

}  // namespace tvx::python
