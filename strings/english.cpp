/*
 * Holds the console calculator's English wording as one constant table, with no logic of its own.
 * Some entries are plain text, others are printf formats whose arguments the code that prints them
 * supplies, so wording can change freely but placeholders cannot. The table also serves as the
 * base of the batch program's texts, which copy it and replace the name and the usage; a change to
 * a shared message therefore shows in both programs.
 */
#include "strings/language.h"

namespace tvx {

// Designated initialisers have to follow the order in which the struct declares its members. In a
// format, the number, types and order of the placeholders are a contract with the caller:
// unknownOption takes program, option, program, giving "tolvanex: unrecognized option '--foo'; try
// 'tolvanex --help'". A size_t needs %zu. usage holds literal "%.NG" and "%G", so it must be
// printed as plain text. nulEndsLineOne is the singular of nulEndsLine and has no placeholder, so
// the two cannot be swapped without changing the arguments. commandWords is a list separated by
// spaces, not a sentence.
const Language kEnglish = {
    .program = "tolvanex",
    .prompt = "Enter arithmetic data:\n",
    .pause = "Press \"Enter\" key to continue...\n",
    .result = "=%s\n\n",
    .lineTooLong = "Line too long: a line may hold at most %zu characters.\n\n",
    .usage =
        "Usage: tolvanex [OPTION]...\n"
        "A console calculator. Type one expression per line: it prints \"=\" and the\n"
        "result, waits for Enter, clears the screen and asks again; \"res\" is the\n"
        "previous result. End it with Ctrl-D or Ctrl-C.\n"
        "\n"
        "  -w, --warn      after a result, notes on how the line was read where a\n"
        "                  person may not have meant it\n"
        "      --digits=N  results with N significant digits, 1 to 17 (%.NG);\n"
        "                  without it, 6 (%G)\n"
        "      --plain     leave the terminal as it is: no colours, title, window\n"
        "                  size or clearing\n"
        "      --no-warn, --no-plain\n"
        "                  undo warn and plain of the settings file\n"
        "      --help      display this help and exit\n"
        "      --version   output version information and exit\n"
        "\n"
        "Settings for every run (warn, digits, plain) go in\n"
        "$XDG_CONFIG_HOME/tolvanex/config (~/.config/tolvanex/config), one a line:\n"
        "\"digits = 10\", \"warn = yes\"; the command line wins. NO_COLOR turns the\n"
        "colours off. More in 'man tolvanex'.\n",
    .unknownOption = "%s: unrecognized option '%s'; try '%s --help'\n",
    .ambiguousOption = "%s: option '%s' is ambiguous; try '%s --help'\n",
    .missingArgument = "%s: option '%s' requires an argument; try '%s --help'\n",
    .unexpectedArgument = "%s: unexpected argument '%s'; try '%s --help'\n",
    .badDigits = "%s: --digits takes a whole number from 1 to 17, not '%s'; try '%s --help'\n",
    .notes =
        {
            .partlyRead = "'%s' read as %s; '%s' ignored",
            .notANumber = "'%s' is not a number: read as 0",
            .constantE =
                "lower-case 'e' is the constant e (2.71828), so this is a product; an exponent is written with 'E'",
            .namePassedOver = "'%s' is not a function here; the bracket's value, %s, stands",
            .noPartner = "this '(' has no partner, so the result is NAN",
            .neverResolved = "this ')' has no partner: the line's brackets can never be resolved, so the result is NAN",
            .nameNeverEnds = "the 'b' in the name '%s' has no partner, so the name never ends and the result is NAN",
            .tooLarge = "'%s' is too large for a number: read as %s",
            .tooSmall = "'%s' is too small for a number: read as 0",
            .nameWithoutBracket =
                "'%s' is not a function here, and no bracket follows it: it is passed over and counts as 0",
            .emptyOperand = "no operand before '%s': read as 0",
            .noLastOperand = "no operand after '%s': read as 0",
            .ignoredAfterEquals = "'%s' after '=' is ignored",
            .nulEndsLine = "the line ends at this NUL byte; the %zu bytes after it are ignored",
            .powerTooLarge =
                "'%s' is %s: powers are computed in single precision, whose numbers run from about 1.4E-45 to 3.4E+38",
            .powerTooSmall =
                "'%s' is %s: powers are computed in single precision, whose numbers run from about 1.4E-45 to 3.4E+38",
            .nulEndsLineOne = "the line ends at this NUL byte; the byte after it is ignored",
        },
    .noteLine = "Column %zu: %s",
    .commandWords = "exit quit help",
    .commandNote =
        "the calculator has no commands, so this line is read as an expression; to leave, press "
        "Ctrl-D on an empty line (or Ctrl-C); for help, see '%s --help' or 'man %s'",
    .settingNotUnderstood =
        "%s: %s:%zu: not understood, so ignored (the settings are warn = yes|no, "
        "digits = 1 to 17, plain = yes|no)\n",
    .settingsNotRegular = "%s: %s is not a regular file, so no settings are read from it\n",
    .writeError = "write error",
    .readError = "read error",
    .outOfMemory = "out of memory",
    .errors = {},  // strerror speaks English
    .history =
        {
            .failed = "%s: history not saved: %s\n",
            .notExpressions = "%s: history not saved: the file holds lines that are no expressions\n",
            .tooLarge = "%s: history not saved: the file is larger than a history can be\n",
            .notRegular = "%s: history not saved: %s is not a regular file\n",
            .notYours = "%s: history not saved: %s belongs to another user\n",
            .othersMayWrite = "%s: history not saved: others may write to %s\n",
            .noHome = "%s: history not saved: neither HOME nor an absolute XDG_STATE_HOME is set\n",
            .notAbsolute = "%s: history not saved: %s is not an absolute path\n",
            .locked = "%s: an entry was left out of the history file: another session held it too long\n",
            .leftAlone =
                "%s: %s was left as it is: it has the name of a new history file, but not what such a file holds\n",
        },
};

}  // namespace tvx
