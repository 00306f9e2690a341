// The extension tolvanex._tolvanex: the functions of the module tolvanex,
// over the C interface of libtolvanex. The package's __init__.py exports
// them with its documentation.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string_view>

#include "python/arguments.h"
#include "python/evalmany.h"
#include "python/lines.h"
#include "python/notes.h"
#include "python/rewrite.h"
#include "python/session.h"
#include "tolvanex/tolvanex.h"

PyMODINIT_FUNC PyInit__tolvanex(void);

namespace tvx::python {

namespace {

// The arguments (line, prev=0.0) of `function`.
bool readLineAndPrev(const char* function, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, Line& line,
                     double& prev) {
    // Left uninitialised: when readArguments succeeds it has written both, and when it fails the
    // && below stops before they are read.
    PyObject* slots[2];
    // The line is checked before prev, so a call with both wrong reports the line.
    return readArguments({function, {"line", "prev"}, 1}, args, nargs, kwnames, slots) &&
           line.read(function, "line", slots[0]) && readNumber(function, "prev", slots[1], 0.0, prev);
}

PyObject* eval(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    Line line;
    double prev;
    double value;
    // A nan result is an ordinary value here; evalLine returns false only when memory ran out,
    // with the exception set. The Line lets go of its str on either return.
    if (!readLineAndPrev("eval", args, nargs, kwnames, line, prev) || !evalLine(line, prev, value)) return nullptr;
    return PyFloat_FromDouble(value);
}

PyObject* rewrite(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    Line line;
    double prev;
    double value;
    if (!readLineAndPrev("rewrite", args, nargs, kwnames, line, prev)) return nullptr;
    // value is filled in by this call and read only once text is known not to be null.
    PyObject* text = rewriteOf(line, prev, value);
    // "N" hands the reference to text over to the tuple, so it is not released here; "O" would
    // leak it.
    return text == nullptr ? nullptr : Py_BuildValue("(dN)", value, text);
}

PyObject* notes(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* slots[3];
    Line line;
    double prev;
    int language;
    // Each step runs only if the one before it succeeded, so the first bad argument sets the
    // exception, and prev and language are both set by the time notesOf reads them.
    if (!readArguments({"notes", {"line", "prev", "language"}, 1}, args, nargs, kwnames, slots) ||
        !line.read("notes", "line", slots[0]) || !readNumber("notes", "prev", slots[1], 0.0, prev) ||
        !readLanguage("notes", slots[2], TVX_ENGLISH, language)) {
        return nullptr;
    }
    return notesOf(line, prev, language);
}

PyObject* evalMany(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* lines;
    Many many;
    // The null for language makes readMany accept four parameters only, so language='pt' is an
    // unexpected keyword here. lines is borrowed from args, which the caller keeps alive during
    // the call.
    return readMany("eval_many", args, nargs, kwnames, lines, many, nullptr) ? valuesOf(lines, many) : nullptr;
}

PyObject* evalDoubles(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* lines;
    Many many;
    // Errors name eval_array, the public function this one serves, and not the _eval_doubles it is
    // registered as. doublesOf uses the same name.
    return readMany("eval_array", args, nargs, kwnames, lines, many, nullptr) ? doublesOf(lines, many) : nullptr;
}

PyObject* notesMany(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* lines;
    Many many;
    int language;
    // Passing &language adds the fifth parameter. readMany sets it to English when it is not
    // given, so it has a value whenever notesOfMany runs.
    return readMany("notes_many", args, nargs, kwnames, lines, many, &language) ? notesOfMany(lines, many, language)
                                                                                : nullptr;
}

PyObject* format(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* slots[2];
    double value;
    // value is required, so slots[0] is never null past this check and the 0.0 passed to
    // readNumber goes unused.
    if (!readArguments({"format", {"value", "digits"}, 1}, args, nargs, kwnames, slots) ||
        !readNumber("format", "value", slots[0], 0.0, value)) {
        return nullptr;
    }
    // Stays in place when digits is left out or None, so the two mean the same.
    int digits = TVX_FORMAT_BATCH;
    if (slots[1] != nullptr && slots[1] != Py_None) {
        // Asks for __index__, so an int or a bool passes, True as 1, while the float 6.0 is
        // refused rather than cut to an int.
        if (!PyIndex_Check(slots[1])) {
            PyErr_Format(PyExc_TypeError, "format() argument 'digits' must be an int or None, not %.100s",
                         Py_TYPE(slots[1])->tp_name);
            return nullptr;
        }
        // With null for the exception, an int too large for Py_ssize_t is clipped instead of
        // raising OverflowError: 10**30 becomes the largest Py_ssize_t and gets the ValueError of
        // the range check below.
        const Py_ssize_t asked = PyNumber_AsSsize_t(slots[1], nullptr);
        // -1 can also be what the caller asked for. Then no exception is pending, and the range
        // check refuses it.
        if (asked == -1 && PyErr_Occurred()) return nullptr;
        if (asked < 1 || asked > 17) {
            PyErr_Format(PyExc_ValueError,
                         "format() argument 'digits' must be from 1 to 17, or None for the fewest that read "
                         "back exactly, not %zd",
                         asked);
            return nullptr;
        }
        digits = static_cast<int>(asked);
    }
    // Seventeen digits in %G form take at most 24 characters, as in -1.2345678901234567E-308, so
    // 64 leaves room.
    char text[64];
    const std::size_t length = tvx_format(value, digits, text, sizeof text);
    return PyUnicode_FromStringAndSize(text, static_cast<Py_ssize_t>(length));
}

// The flags have to match the signature of each function, since the interpreter picks the way to
// call it from them and fastCall has cast the real type away. The first line of each text, up to
// "--", is what Python shows as the signature. It is not checked against the code, so a change to
// a name or default in a function above must be made here too. The row of nulls ends the table.
PyMethodDef kFunctions[] = {
    {"eval", fastCall(eval), METH_FASTCALL | METH_KEYWORDS,
     "eval($module, /, line, prev=0.0)\n--\n\n"
     "The value of one line, as the calculator gives it, with res = prev.\n"
     "\n"
     "No line is refused and none is too long: text that is no number\n"
     "counts as 0, and brackets that cannot be matched give nan.\n"
     "\n"
     "    >>> tolvanex.eval('2(1+2)^2-res/4', prev=6)\n"
     "    16.5\n"},
    {"rewrite", fastCall(rewrite), METH_FASTCALL | METH_KEYWORDS,
     "rewrite($module, /, line, prev=0.0)\n--\n\n"
     "The value of line and the text the evaluator rewrote it to, as\n"
     "tolvanex-batch -t shows them: a tuple (value, text).\n"
     "\n"
     "    >>> tolvanex.rewrite('[1+2]{3}')\n"
     "    (9.0, '(1+2)*(3)+(0)')\n"},
    {"notes", fastCall(notes), METH_FASTCALL | METH_KEYWORDS,
     "notes($module, /, line, prev=0.0, language='en')\n--\n\n"
     "Where line may not be read as its writer meant, as --warn tells it:\n"
     "a list of Note, left to right, each with its kind, its column (in\n"
     "characters, from 1), the text it is about and the message, in\n"
     "language 'en' (English) or 'pt' (Portuguese).\n"
     "\n"
     "    >>> [(n.kind, n.column, n.message) for n in tolvanex.notes('3,5+1')]\n"
     "    [('partly_read', 1, \"'3,5' read as 3; ',5' ignored\")]\n"},
    {"eval_many", fastCall(evalMany), METH_FASTCALL | METH_KEYWORDS,
     "eval_many($module, /, lines, prev=0.0, *, chain=True, missing='raise')\n--\n\n"
     "The values of the lines of any iterable of str (a list, a file's\n"
     "lines, a column of a data frame), as tolvanex-batch gives them: a list\n"
     "of float. Chained, each line's value is res for the next, and prev is\n"
     "res for the first; with chain=False every line is read on its own,\n"
     "with res = prev. One line end (LF or CR LF) is dropped from each\n"
     "line, as the batch reads a file, so eval_many(open(f)) gives what\n"
     "tolvanex-batch f gives. With missing='nan', None, a float nan and\n"
     "pandas.NA give nan and leave res as it was; by default they raise\n"
     "TypeError. Other threads run while the lines are evaluated, and\n"
     "Ctrl-C stops it.\n"
     "\n"
     "    >>> tolvanex.eval_many(['2(1+2)^2', 'res/4'])\n"
     "    [18.0, 4.5]\n"
     "    >>> tolvanex.eval_many(['2(1+2)^2-res/4', 'res+1'], chain=False)\n"
     "    [18.0, 1.0]\n"
     "    >>> tolvanex.eval_many(['1+1\\n', None, 'res*3\\r\\n'], missing='nan')\n"
     "    [2.0, nan, 6.0]\n"},
    {"_eval_doubles", fastCall(evalDoubles), METH_FASTCALL | METH_KEYWORDS,
     "_eval_doubles($module, /, lines, prev=0.0, *, chain=True, missing='raise')\n--\n\n"
     "The values of eval_many(), as a bytearray of C doubles; for eval_array().\n"},
    {"_notes_many", fastCall(notesMany), METH_FASTCALL | METH_KEYWORDS,
     "_notes_many($module, /, lines, prev=0.0, *, chain=True, missing='raise', language='en')\n--\n\n"
     "The notes of eval_many()'s lines as (row, Note), the row from 0; for notes_many().\n"},
    {"format", fastCall(format), METH_FASTCALL | METH_KEYWORDS,
     "format($module, /, value, digits=None)\n--\n\n"
     "A number as the programs print it, under any locale. With digits None,\n"
     "as tolvanex-batch prints it: the fewest significant digits that read\n"
     "back as the same float. With digits from 1 to 17, as printf's %.NG\n"
     "(--digits=N); 6 gives the calculators' %G.\n"
     "\n"
     "    >>> tolvanex.format(0.1 + 0.2), tolvanex.format(0.1 + 0.2, 6)\n"
     "    ('0.30000000000000004', '0.3')\n"
     "    >>> tolvanex.format(1e20), tolvanex.format(float('inf'))\n"
     "    ('1E+20', 'INF')\n"},
    {nullptr, nullptr, 0, nullptr},
};

// The -1 says that the module keeps no state of its own per instance and is not to be set up anew
// for each sub-interpreter. The module object points to this definition and to kFunctions, so both
// must last as long as the process.
PyModuleDef kModule = {
    PyModuleDef_HEAD_INIT,
    "tolvanex._tolvanex",
    "The functions of tolvanex, over the C library libtolvanex; import tolvanex.",
    -1,
    kFunctions,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Adds `type`, a new reference, to `module` under `name`; false with the error set.
bool addType(PyObject* module, const char* name, PyObject* type) {
    // Takes the null of a type maker that failed, with its exception still set, so that init can
    // pass the maker's result straight in.
    if (type == nullptr) return false;
    // PyModule_AddObject takes over the reference only when it succeeds; on failure it is still
    // ours to release.
    if (PyModule_AddObject(module, name, type) == 0) return true;
    Py_DECREF(type);
    return false;
}

PyObject* init() {
    PyObject* module = PyModule_Create(&kModule);
    if (module == nullptr) return nullptr;
    // Stops at the first failure, so Session is not made if Note could not be added. Releasing the
    // module then also releases the types it already holds.
    if (!addType(module, "Note", makeNoteType()) ||
        !addType(module, "Session", reinterpret_cast<PyObject*>(makeSessionType())) ||
        PyModule_AddStringConstant(module, "__version__", tvx_version()) != 0) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

}  // namespace

}  // namespace tvx::python

// The importer looks this symbol up by name, PyInit_ and the last part of tolvanex._tolvanex, so
// renaming the extension means renaming it here and in the declaration above. A null from init
// makes the import raise the exception that was set.
PyMODINIT_FUNC PyInit__tolvanex(void) { return tvx::python::init(); }
