// The arguments of the module's functions, read as Python's own functions
// read theirs: by position or by keyword, each checked for its type, with
// the messages Python users know ("eval() missing required argument 'line'").
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace tvx::python {

// The parameters of one function; the first `required` must be given, and
// only the first `positional` may be given by position.
struct Parameters {
    const char* function;  // as the messages name it: "eval", "Session.eval"
    std::initializer_list<const char*> names;
    std::size_t required;
    std::size_t positional = SIZE_MAX;
};

// A function of a METH_FASTCALL | METH_KEYWORDS entry, as PyMethodDef holds it.
using FastCall = PyObject* (*)(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
inline PyCFunction fastCall(FastCall function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

// Fills `slots`, one per name and nullptr where none is given, from the
// arguments of a METH_FASTCALL | METH_KEYWORDS call. False, with TypeError
// set, for too many, unknown, repeated or missing arguments.
// readKeywordArguments does it all; readArguments goes to it only for
// keywords or a count of arguments that needs checking.
bool readKeywordArguments(const Parameters& parameters, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                          PyObject** slots);
inline bool readArguments(const Parameters& parameters, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                          PyObject** slots) {
    // Most calls give their arguments by position, and not too many.
    const std::size_t given = static_cast<std::size_t>(nargs);
    if (kwnames != nullptr || given < parameters.required || given > parameters.positional ||
        given > parameters.names.size()) {
        return readKeywordArguments(parameters, args, nargs, kwnames, slots);
    }
    for (std::size_t i = 0; i < parameters.names.size(); ++i) slots[i] = i < given ? args[i] : nullptr;
    return true;
}

// readNumber's way for anything but null or a float.
bool readOtherNumber(const char* function, const char* name, PyObject* object, double& value);

// A real number (float, int, or anything with __float__ or __index__), or
// `fallback` when `object` is null. False, with TypeError set, for
// anything else.
inline bool readNumber(const char* function, const char* name, PyObject* object, double fallback, double& value) {
    if (object == nullptr) {
        value = fallback;
        return true;
    }
    if (PyFloat_CheckExact(object)) {
        value = PyFloat_AS_DOUBLE(object);
        return true;
    }
    return readOtherNumber(function, name, object, value);
}

// True or False, or `fallback` when `object` is null. False, with TypeError
// set, for anything else (a flag given as 0 or "no" is more likely a slip).
bool readFlag(const char* function, const char* name, PyObject* object, bool fallback, bool& flag);

// "en" (TVX_ENGLISH) or "pt" (TVX_PORTUGUESE), or `fallback` when `object`
// is null. False with TypeError for anything but a str, ValueError for
// another language.
bool readLanguage(const char* function, PyObject* object, int fallback, int& language);

// The name "en" or "pt" of a TVX_ language.
const char* languageName(int language);

// Sets TypeError: `name` of `function` must be str, not what `object` is.
void notAString(const char* function, const char* name, PyObject* object);

}  // namespace tvx::python
