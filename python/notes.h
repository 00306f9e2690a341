// Notes from Python: where a line may not be read as its writer meant, as
// --warn tells it. A Note is a named tuple (collections.namedtuple), its
// columns counted in characters of the str.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <string>
#include <vector>

#include "python/lines.h"

namespace tvx::python {

// The class tolvanex.Note, made once when the module is first loaded: a new
// reference, or null with the error set.
PyObject* makeNoteType();

// One note as the C interface told it, with its sentence; `row` is the
// line's place among many.
struct Told {
    std::size_t row;
    int kind;
    std::size_t column, endColumn, readLength;
    std::string text;
    std::string message;
    double value;
};

// What a tvx_notes callback collects, without the GIL. `row` is given to the
// notes told next.
struct Collector {
    int language;
    std::vector<Told> notes;
    std::size_t row = 0;
    bool failed = false;  // out of memory: a note may be missing

    // The notes of `line` with res = `prev`, added to `notes`; the value.
    double collect(const Line& line, double prev);
};

// A Note of `told`, with columns counted by `columns` (over the line's str):
// a new reference, or null with the error set.
PyObject* noteOf(const Told& told, Columns& columns);

// The notes of `line` with res = `prev`, told in a TVX_ language: a list of
// Note, or null with the error set.
PyObject* notesOf(const Line& line, double prev, int language);

}  // namespace tvx::python
