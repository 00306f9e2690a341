// tolvanex.Session: lines evaluated one after another, as a person types
// them at the calculator, each result kept as the next line's res.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace tvx::python {

// A new reference to the type tolvanex.Session, made when the module is
// loaded; null with the error set if it cannot be made.
PyTypeObject* makeSessionType();

}  // namespace tvx::python
