/*
 * Sorts the arguments of a fast call into one slot per parameter, then turns single slots into C
 * values. The slots hold borrowed references, with null where nothing was given, and the readers
 * of flags and languages answer that null with the caller's fallback. So the slots have to be
 * filled before a reader is called. A reader that returns false has left a Python exception set,
 * which the caller passes on by returning null.
 */
#include "python/arguments.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "tolvanex/tolvanex.h"

namespace tvx::python {

namespace {

struct LanguageName {
    const char* name;
    int language;
};
constexpr LanguageName kLanguages[] = {{"en", TVX_ENGLISH}, {"pt", TVX_PORTUGUESE}};

}  // namespace

bool readKeywordArguments(const Parameters& parameters, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                          PyObject** slots) {
    const std::size_t count = parameters.names.size();
    const std::size_t given = static_cast<std::size_t>(nargs);
    // A function that sets no limit has SIZE_MAX here, so the number of names is the limit. With 5
    // names and a limit of 2, a third argument by position is refused as "at most 2 positional
    // arguments (3 given)".
    const std::size_t positional = std::min(count, parameters.positional);
    if (given > positional) {
        PyErr_Format(PyExc_TypeError, "%s() takes at most %zu %sargument%s (%zu given)", parameters.function,
                     positional, positional < count ? "positional " : "", positional == 1 ? "" : "s", given);
        return false;
    }
    // Writes every slot, since callers may pass an array they have not initialised, and the checks
    // below take null to mean "not given".
    for (std::size_t i = 0; i < count; ++i) slots[i] = i < given ? args[i] : nullptr;
    const Py_ssize_t keywords = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t k = 0; k < keywords; ++k) {
        PyObject* keyword = PyTuple_GET_ITEM(kwnames, k);
        std::size_t i = 0;
        for (const char* name : parameters.names) {
            if (PyUnicode_CompareWithASCIIString(keyword, name) == 0) break;
            ++i;
        }
        // The search ran past the last name without a match.
        if (i == count) {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", parameters.function, keyword);
            return false;
        }
        // For eval('1', line='2') slot 0 already holds '1', so the keyword is a second value for
        // it.
        if (slots[i] != nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", parameters.function,
                         std::data(parameters.names)[i]);
            return false;
        }
        // Keyword values follow the positional ones in args: with nargs 1, the second keyword (k =
        // 1) has its value in args[2].
        slots[i] = args[nargs + k];
    }
    for (std::size_t i = 0; i < parameters.required; ++i) {
        if (slots[i] == nullptr) {
            PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s'", parameters.function,
                         std::data(parameters.names)[i]);
            return false;
        }
    }
    return true;
}

bool readOtherNumber(const char* function, const char* name, PyObject* object, double& value) {
    value = PyFloat_AsDouble(object);
    // -1.0 is both a real value and the mark of failure, so only a pending exception tells them
    // apart.
    if (value != -1.0 || PyErr_Occurred() == nullptr) return true;
    // Other errors, such as OverflowError for a huge int, go out unchanged.
    if (PyErr_ExceptionMatches(PyExc_TypeError)) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "%s() argument '%s' must be a real number, not %.100s", function, name,
                     Py_TYPE(object)->tp_name);
    }
    return false;
}

bool readFlag(const char* function, const char* name, PyObject* object, bool fallback, bool& flag) {
    if (object == nullptr) {
        flag = fallback;
        return true;
    }
    if (!PyBool_Check(object)) {
        PyErr_Format(PyExc_TypeError, "%s() argument '%s' must be True or False, not %.100s", function, name,
                     Py_TYPE(object)->tp_name);
        return false;
    }
    flag = object == Py_True;
    return true;
}

bool readLanguage(const char* function, PyObject* object, int fallback, int& language) {
    if (object == nullptr) {
        language = fallback;
        return true;
    }
    if (!PyUnicode_Check(object)) {
        notAString(function, "language", object);
        return false;
    }
    for (const LanguageName& known : kLanguages) {
        // The match is exact, so 'EN' is refused.
        if (PyUnicode_CompareWithASCIIString(object, known.name) == 0) {
            language = known.language;
            return true;
        }
    }
    PyErr_Format(PyExc_ValueError, "%s(): unknown language %R: 'en' (English) or 'pt' (Portuguese)", function, object);
    return false;
}

const char* languageName(int language) {
    for (const LanguageName& known : kLanguages) {
        if (known.language == language) return known.name;
    }
    return "";
}

void notAString(const char* function, const char* name, PyObject* object) {
    const bool bytes = PyBytes_Check(object) || PyByteArray_Check(object);
    PyErr_Format(PyExc_TypeError, "%s() argument '%s' must be str, not %.100s%s", function, name,
                 Py_TYPE(object)->tp_name, bytes ? " (decode it first)" : "");
}

}  // namespace tvx::python
