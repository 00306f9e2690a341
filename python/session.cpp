/*
 * Defines a Python type that carries a result from one line to the next. A method reads its line
 * through readLine, hands it to the evaluator with the stored res, and eval and rewrite then store
 * the new value; notes only reads res. A call that fails returns before the store, so the session
 * goes on from its last good result. The tables at the end tie these functions to Python names,
 * and makeSessionType builds the type from them.
 */
#include "python/session.h"

#include "python/arguments.h"
#include "python/lines.h"
#include "python/notes.h"
#include "python/rewrite.h"
#include "tolvanex/tolvanex.h"

namespace tvx::python {

namespace {

// The object header has to come first, since sessionOf casts a PyObject pointer straight to this
// struct. Both fields are plain values, not Python references, so the type needs no slot of its
// own to release them.
struct Session {
    PyObject_HEAD double res;
    int language;
};

Session& sessionOf(PyObject* self) { return *reinterpret_cast<Session*>(self); }

int initSession(PyObject* self, PyObject* args, PyObject* kwargs) {
    static const char* names[] = {"res", "language", nullptr};
    PyObject* res = nullptr;
    PyObject* language = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|OO:Session", const_cast<char**>(names), &res, &language)) {
        return -1;
    }
    Session& session = sessionOf(self);
    if (!readNumber("Session", "res", res, 0.0, session.res)) return -1;
    return readLanguage("Session", language, TVX_ENGLISH, session.language) ? 0 : -1;
}

// The one argument, `line`, of a method.
bool readLine(const char* function, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject*& object,
              Line& line) {
    // The order matters: object is set by readArguments, so the line is read from it only once
    // that has succeeded.
    return readArguments({function, {"line"}, 1}, args, nargs, kwnames, &object) && line.read(function, "line", object);
}

PyObject* sessionEval(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* object;
    Line line;
    if (!readLine("Session.eval", args, nargs, kwnames, object, line)) return nullptr;
    Session& session = sessionOf(self);
    double value;
    if (!evalLine(line, session.res, value)) return nullptr;  // res stays as it was
    session.res = value;
    return PyFloat_FromDouble(value);
}

PyObject* sessionRewrite(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* object;
    Line line;
    if (!readLine("Session.rewrite", args, nargs, kwnames, object, line)) return nullptr;
    Session& session = sessionOf(self);
    double value;
    PyObject* text = rewriteOf(line, session.res, value);
    if (text == nullptr) return nullptr;
    // Stored only after the text exists: the value is written to a local first, so a rewrite that
    // runs out of memory leaves res alone.
    session.res = value;
    return Py_BuildValue("(dN)", value, text);
}

PyObject* sessionNotes(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    PyObject* object;
    Line line;
    if (!readLine("Session.notes", args, nargs, kwnames, object, line)) return nullptr;
    const Session& session = sessionOf(self);
    return notesOf(line, session.res, session.language);
}

PyObject* getRes(PyObject* self, void*) { return PyFloat_FromDouble(sessionOf(self).res); }

int setRes(PyObject* self, PyObject* value, void*) {
    if (value == nullptr) {
        PyErr_SetString(PyExc_TypeError, "res cannot be deleted; set it to 0.0 to start again");
        return -1;
    }
    return readNumber("Session.res", "res", value, 0.0, sessionOf(self).res) ? 0 : -1;
}

PyObject* getLanguage(PyObject* self, void*) { return PyUnicode_FromString(languageName(sessionOf(self).language)); }

PyObject* reprSession(PyObject* self) {
    const Session& session = sessionOf(self);
    // PyUnicode_FromFormat has no conversion for a double, so res becomes a float object and %R
    // prints its repr, which reads back as the same number: tolvanex.Session(res=4.5,
    // language='en').
    PyObject* res = PyFloat_FromDouble(session.res);
    if (res == nullptr) return nullptr;
    PyObject* repr =
        PyUnicode_FromFormat("%s(res=%R, language='%s')", Py_TYPE(self)->tp_name, res, languageName(session.language));
    Py_DECREF(res);
    return repr;
}

// A session pickles as its res and language (and a subclass's attributes),
// so that it can be sent to another process.
PyObject* reduceSession(PyObject* self, PyObject*) {
    const Session& session = sessionOf(self);
    // A plain Session has no __dict__, so the AttributeError is expected and None stands for no
    // state. An instance of a Python subclass normally has one, and its attributes travel in it.
    // Other errors are passed on.
    PyObject* state = PyObject_GenericGetDict(self, nullptr);
    if (state == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return nullptr;
        PyErr_Clear();
        state = Py_NewRef(Py_None);
    }
    // Unpickling calls the type with (res, language), then restores the state unless it is None: a
    // session at 4.5 in Portuguese gives (Session, (4.5, 'pt'), None). A subclass whose
    // constructor takes other arguments needs its own __reduce__. N hands over the reference to
    // state, so it is not released here.
    return Py_BuildValue("(O(ds)N)", Py_TYPE(self), session.res, languageName(session.language), state);
}

PyMethodDef kMethods[] = {
    {"eval", fastCall(sessionEval), METH_FASTCALL | METH_KEYWORDS,
     "eval($self, /, line)\n--\n\n"
     "The value of line, with res the session's previous result; it becomes res.\n"
     "\n"
     "    >>> s = tolvanex.Session()\n"
     "    >>> s.eval('2(1+2)^2'), s.eval('res/4')\n"
     "    (18.0, 4.5)\n"},
    {"rewrite", fastCall(sessionRewrite), METH_FASTCALL | METH_KEYWORDS,
     "rewrite($self, /, line)\n--\n\n"
     "The value of line and the text the evaluator rewrote it to, as\n"
     "tolvanex.rewrite() gives them, with the session's res; the value becomes res.\n"},
    {"notes", fastCall(sessionNotes), METH_FASTCALL | METH_KEYWORDS,
     "notes($self, /, line)\n--\n\n"
     "The notes of line, as tolvanex.notes() gives them, read with the\n"
     "session's res and told in its language. res is left as it is.\n"},
    {"__reduce__", reduceSession, METH_NOARGS, "The session's res and language, for pickle and copy."},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef kProperties[] = {
    {"res", getRes, setRes, "The previous result, which the next line reads as res (a float; settable).", nullptr},
    {"language", getLanguage, nullptr, "The language of the notes' messages: 'en' or 'pt'.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot kSlots[] = {
    {Py_tp_doc, const_cast<char*>("Session(res=0.0, language='en')\n--\n\n"
                                  "Lines evaluated one after another, as at the calculator: each\n"
                                  "result is kept as res for the next line. Notes are told in\n"
                                  "language, 'en' (English) or 'pt' (Portuguese).\n"
                                  "\n"
                                  "    >>> s = tolvanex.Session()\n"
                                  "    >>> s.eval('2(1+2)^2')\n"
                                  "    18.0\n"
                                  "    >>> s.eval('res/4'), s.res\n"
                                  "    (4.5, 4.5)\n")},
    {Py_tp_new, reinterpret_cast<void*>(PyType_GenericNew)},
    {Py_tp_init, reinterpret_cast<void*>(initSession)},
    {Py_tp_repr, reinterpret_cast<void*>(reprSession)},
    {Py_tp_methods, kMethods},
    {Py_tp_getset, kProperties},
    {0, nullptr},
};

// The part of the name before the last dot becomes the type's __module__, by which pickle finds
// it.
PyType_Spec kSpec = {
    "tolvanex.Session", sizeof(Session), 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE, kSlots,
};

}  // namespace

// Unlike makeNoteType, this keeps nothing: a second call would make a second, distinct type.
PyTypeObject* makeSessionType() { return reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&kSpec)); }

}  // namespace tvx::python
