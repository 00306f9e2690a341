#include "strings/language.h"

namespace tvx {

const Language kEnglish = {
    "tolvanex",
    "Enter arithmetic data:\n",
    "Press \"Enter\" key to continue...\n",
    "=%G\n\n",
    "Line too long: a line may hold at most %zu characters.\n\n",
    "Usage: tolvanex [OPTION]...\n"
    "A console calculator. Type one expression per line: it prints \"=\" and the\n"
    "result, waits for Enter, clears the screen and asks again; \"res\" is the\n"
    "previous result. End it with Ctrl-D or Ctrl-C.\n"
    "\n"
    "  -w, --warn     after a result, notes on how the line was read where a\n"
    "                 person may not have meant it\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n",
    "%s: unrecognized option '%s'; try '%s --help'\n",
    "%s: option '%s' is ambiguous; try '%s --help'\n",
    "%s: option '%s' requires an argument; try '%s --help'\n",
    "%s: unexpected argument '%s'; try '%s --help'\n",
    {
        "'%s' read as %G; '%s' ignored",
        "'%s' is not a number: read as 0",
        "lower-case 'e' is the constant e (2.71828), so this is a product; an exponent is written with 'E'",
        "'%s' is not a function here; the bracket's value, %G, stands",
        "this '(' has no partner, so the result is NAN",
        "this ')' has no partner: the line's brackets can never be resolved, so the result is NAN",
        "the name '%s' never reaches its bracket (a 'b' has no partner), so the result is NAN",
        "'%s' is too large for a number: read as %G",
        "'%s' is too small for a number: read as 0",
    },
    "Column %zu: %s\n",
};

}  // namespace tvx
