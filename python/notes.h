// Notes from Python: where a line may not be read as its writer meant, as
// --warn tells it. A Note is a named tuple (kind, column, text, message,
// value), with the column counted in characters of the str.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python/lines.h"

namespace tvx::python {

// A new reference to the type tolvanex.Note, made when the module is first
// loaded; null with the error set if it cannot be made.
PyTypeObject* makeNoteType();

// The notes of `line` (the str whose bytes `bytes` are) with res = `prev`,
// told in a TVX_ language: a list of Note, or null with the error set.
PyObject* notesOf(PyObject* line, const Line& bytes, double prev, int language);

}  // namespace tvx::python
