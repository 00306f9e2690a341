// Every kind of note, in one list, from which the NoteKind enum, the C
// interface's numbers (TVX_NOTE_ in tolvanex.h, checked against it), the
// names in Python, tvx_note_no_value and the filling in of each sentence are
// made. Plain macros, so that code over the C interface alone may read it.
//
// A kind is only ever added, at the end, with the next number: programs that
// embed the library keep the numbers they were built with. Each row:
//   X(kind, constant, number, name, noValue, sentence)
// - kind: the NoteKind, and the NoteTexts field that holds its sentence;
// - constant, number: its TVX_NOTE_ constant in tolvanex.h and its value;
// - name: its name in Python and JavaScript;
// - noValue: whether it means that the line has no value (NAN);
// - sentence: what its sentence is filled in with (strings/notes.cpp):
//   none; text (the quoted text); textValue (the text and its value);
//   textValueRest (the text, the value of its start, the rest); bytesAfter
//   (the bytes after the first of the text, and a sentence of its own for one).
#pragma once

// clang-format off
#define TVX_NOTE_KINDS(X)                                                                               \
    /* an operand text of which only `readLength` bytes are a number */                                 \
    X(partlyRead,         TVX_NOTE_PARTLY_READ,          1,  "partly_read",          0, textValueRest)  \
    /* an operand text that is no number at all: read as 0 */                                           \
    X(notANumber,         TVX_NOTE_NOT_A_NUMBER,         2,  "not_a_number",         0, text)           \
    /* a lower-case "e" after a number, read as the constant */                                         \
    X(constantE,          TVX_NOTE_CONSTANT_E,           3,  "constant_e",           0, none)           \
    /* a name before a bracket; the bracket's value stands */                                           \
    X(namePassedOver,     TVX_NOTE_NAME_PASSED_OVER,     4,  "name_passed_over",     0, textValue)      \
    /* a "(" whose group never ends: NAN */                                                             \
    X(noPartner,          TVX_NOTE_NO_PARTNER,           5,  "no_partner",           1, none)           \
    /* a ")" whose level search never ends: NAN */                                                      \
    X(neverResolved,      TVX_NOTE_NEVER_RESOLVED,       6,  "never_resolved",       1, none)           \
    /* a name whose "b" has no partner: NAN */                                                          \
    X(nameNeverEnds,      TVX_NOTE_NAME_NEVER_ENDS,      7,  "name_never_ends",      1, text)           \
    /* a number beyond the double range: INF */                                                         \
    X(tooLarge,           TVX_NOTE_TOO_LARGE,            8,  "too_large",            0, textValue)      \
    /* a number below the smallest double: 0 */                                                         \
    X(tooSmall,           TVX_NOTE_TOO_SMALL,            9,  "too_small",            0, text)           \
    /* a name that no bracket of the line follows: passed over, 0 stands */                             \
    X(nameWithoutBracket, TVX_NOTE_NAME_WITHOUT_BRACKET, 10, "name_without_bracket", 0, text)           \
    /* nothing before this operator: read as 0 */                                                       \
    X(emptyOperand,       TVX_NOTE_EMPTY_OPERAND,        11, "empty_operand",        0, text)           \
    /* nothing after this operator, at the end: read as 0 */                                            \
    X(noLastOperand,      TVX_NOTE_NO_LAST_OPERAND,      12, "no_last_operand",      0, text)           \
    /* the term after an "=" of a flat text: left out of the sum */                                     \
    X(ignoredAfterEquals, TVX_NOTE_IGNORED_AFTER_EQUALS, 13, "ignored_after_equals", 0, text)           \
    /* a NUL byte ends the line; `text` is it and the bytes after it */                                 \
    X(nulEndsLine,        TVX_NOTE_NUL_ENDS_LINE,        14, "nul_ends_line",        0, bytesAfter)     \
    /* a power beyond single precision: INF where double would not be */                                \
    X(powerTooLarge,      TVX_NOTE_POWER_TOO_LARGE,      15, "power_too_large",      0, textValue)      \
    /* a power below single precision: 0 where double would not be */                                   \
    X(powerTooSmall,      TVX_NOTE_POWER_TOO_SMALL,      16, "power_too_small",      0, textValue)
// clang-format on
