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
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n",
    "%s: unrecognized option '%s'; try '%s --help'\n",
    "%s: option '%s' is ambiguous; try '%s --help'\n",
    "%s: option '%s' requires an argument; try '%s --help'\n",
    "%s: unexpected argument '%s'; try '%s --help'\n",
};

}  // namespace tvx
