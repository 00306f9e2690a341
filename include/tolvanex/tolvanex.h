/* Tolvanex: the calculator's expression language, for programs in C and C++.
 *
 * Every function may be called from many threads at once: none keeps state
 * between calls, and none lets an exception out. A line is `length` bytes, any
 * bytes, NUL or not; no line is refused (a line longer than the programs'
 * 1,999 characters is evaluated like any other). A NULL line with length 0
 * is the empty line. Texts are written as snprintf writes them: the return is
 * the length of the whole text, without its NUL, and at most `capacity`
 * bytes are written, the last a NUL; call again with more room if it did not
 * fit. Undefined, and refused where that is cheap (a value is then NAN; a
 * text function writes nothing and returns 0): a NULL line with a length, a
 * NULL buffer with a capacity, a NULL note or callback.
 * Memory running out never ends the caller's process: a function that gives
 * a value returns NAN, one that writes a text writes the empty text (when
 * `capacity` > 0) and returns 0, and tvx_notes calls `notify` no more and
 * returns NAN; each then sets errno to ENOMEM. A call that succeeds leaves
 * errno as it was, so set it to 0 before a call to tell a shortage from a
 * NAN line.
 * Link with `pkg-config --cflags --libs tolvanex`, or Tolvanex::tolvanex.
 */
#ifndef TOLVANEX_TOLVANEX_H
#define TOLVANEX_TOLVANEX_H

#include <stddef.h>

#define TVX_VERSION_MAJOR 1
#define TVX_VERSION_MINOR 4
#define TVX_VERSION_PATCH 0
/* The same as one number, major * 10000 + minor * 100 + patch, to compare
 * with tvx_version_number(): the library a program runs against. */
#define TVX_VERSION_NUMBER 10400

#if defined(_WIN32) && defined(TVX_STATIC) /* libtolvanex.a */
#define TVX_API
#elif defined(_WIN32) && defined(TVX_BUILDING_LIBRARY)
#define TVX_API __declspec(dllexport)
#elif defined(_WIN32)
#define TVX_API __declspec(dllimport)
#else
#define TVX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds of note: where a line may not be read as its writer meant. The
 * numbers are never changed; a new kind takes the next number. */
#define TVX_NOTE_PARTLY_READ 1           /* only `read_length` bytes of `text` are a number */
#define TVX_NOTE_NOT_A_NUMBER 2          /* `text` is no number at all: read as 0 */
#define TVX_NOTE_CONSTANT_E 3            /* a lower-case "e" after a number: the constant e */
#define TVX_NOTE_NAME_PASSED_OVER 4      /* a name before a bracket; the bracket's value, `value`, stands */
#define TVX_NOTE_NO_PARTNER 5            /* a "(" whose group never ends: NAN */
#define TVX_NOTE_NEVER_RESOLVED 6        /* a ")" whose brackets never resolve: NAN */
#define TVX_NOTE_NAME_NEVER_ENDS 7       /* a name whose "b" has no partner: NAN */
#define TVX_NOTE_TOO_LARGE 8             /* a number beyond the double range: INF */
#define TVX_NOTE_TOO_SMALL 9             /* a number below the smallest double: 0 */
#define TVX_NOTE_NAME_WITHOUT_BRACKET 10 /* a name no bracket follows: passed over, 0 stands */
#define TVX_NOTE_EMPTY_OPERAND 11        /* nothing before this operator: read as 0 */
#define TVX_NOTE_NO_LAST_OPERAND 12      /* nothing after this operator, at the end: read as 0 */
#define TVX_NOTE_IGNORED_AFTER_EQUALS 13 /* the term after an "=" of a flat text: left out of the sum */
#define TVX_NOTE_NUL_ENDS_LINE 14        /* a NUL byte ends the line; `text` is it and the bytes after it */
#define TVX_NOTE_POWER_TOO_LARGE 15      /* a power beyond single precision: INF where double would not be */
#define TVX_NOTE_POWER_TOO_SMALL 16      /* a power below single precision: 0 where double would not be */

typedef struct tvx_note {
    int kind;           /* a TVX_NOTE_ constant */
    size_t column;      /* where it begins: bytes from 1 in the line as given */
    const char* text;   /* the bytes typed in the columns it is about; NUL after it */
    size_t text_length; /* its bytes (a NUL in the line stays in it) */
    size_t read_length; /* TVX_NOTE_PARTLY_READ: the bytes of `text` read as a number */
    double value;       /* what the operand, the bracket or the power counts as */
    size_t end_column;  /* one past the last column it is about */
} tvx_note;

/* Called once a note, in column order, after the line has been read; `note`
 * and its text last for the call. It may call any function here itself. */
typedef void (*tvx_note_fn)(void* context, const tvx_note* note);

#define TVX_FLAT 1u /* evaluate as a bracket-free expression, as tolvanex-batch --flat */

#define TVX_ENGLISH 0    /* the languages of tvx_describe: tolvanex's */
#define TVX_PORTUGUESE 1 /* and tolvanex-pt's (pt-PT), in UTF-8 with its accents */

#define TVX_FORMAT_BATCH 0   /* tvx_format's digits as tolvanex-batch prints: the fewest that read back exactly */
#define TVX_FORMAT_CONSOLE 6 /* and as the calculators print (printf's %G); 1 to 17 give %.NG, as --digits=N */

/* Room for any text of tvx_format, NUL included ("-2.2250738585072014E-308").
 * (Since 1.4.) */
#define TVX_FORMAT_SIZE 25
/* Room enough for the sentence of tvx_describe, NUL included, for any note
 * whose `text_length` is `length`, in either language and with any `value`:
 * a sentence quotes the note's text, each byte at most as four ("\x1b"), and
 * some quote a part of it again. TVX_DESCRIBE_SIZE(0), 123, is the longest
 * sentence about an empty text. (Since 1.4.) */
#define TVX_DESCRIBE_SIZE(length) ((size_t)123 + 8 * (size_t)(length))

/* The value of a line, as the programs give it; `prev` is "res". */
TVX_API double tvx_eval(const char* line, size_t length, double prev);
/* The value of a bracket-free line, as tolvanex-batch --flat gives it. */
TVX_API double tvx_eval_flat(const char* line, size_t length, double prev);
/* The line as the evaluator rewrote it (tolvanex-batch -t) into `text`; its value to *value unless NULL. */
TVX_API size_t tvx_rewrite(const char* line, size_t length, double prev, unsigned flags, double* value, char* text,
                           size_t capacity);
/* The value, telling `notify` each note that --warn would print. */
TVX_API double tvx_notes(const char* line, size_t length, double prev, unsigned flags, tvx_note_fn notify,
                         void* context);
/* The sentence the programs print for a note, in a TVX_ language; unknown kind or language: "". */
TVX_API size_t tvx_describe(const tvx_note* note, int language, char* text, size_t capacity);
/* A number as the programs print it, in a TVX_FORMAT_, under any locale; unknown format: "". */
TVX_API size_t tvx_format(double value, int format, char* text, size_t capacity);
/* The library's version, as the programs' --version prints it ("1.4.0"). */
TVX_API const char* tvx_version(void);

/* Since 1.4. */

/* The library's TVX_VERSION_NUMBER: that of the library loaded, which may be
 * newer than the header a program was built with, never older in its major
 * version (the loader refuses an older one that lacks a function called). */
TVX_API long tvx_version_number(void);
/* Nonzero when a note of this kind means that the line has no value: its
 * result is NAN (TVX_NOTE_NO_PARTNER, _NEVER_RESOLVED, _NAME_NEVER_ENDS).
 * 0 for the others, where the line has a value, read otherwise than its
 * writer may have meant, and for a number that is no kind. */
TVX_API int tvx_note_no_value(int kind);

#ifdef __cplusplus
}
#endif

#endif /* TOLVANEX_TOLVANEX_H */
