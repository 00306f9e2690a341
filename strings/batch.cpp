/*
 * Builds the message table of the batch program from the English one of the consoles. batchTexts
 * copies kEnglish, puts the program's own name and help text into the copy, and adds two messages
 * that the shared table lacks. The result is fixed at start and constant from then on.
 */
#include "strings/batch.h"

namespace tvx {
namespace {

// The text contains a bare "%.NG", so it has to be written out as it is and never passed as a
// printf format. The limits 1999 and 1024 are spelled out here, while badJobs and lineTooLong take
// theirs as arguments: a changed limit has to be changed here by hand.
constexpr const char* kUsage =
    "Usage: tolvanex-batch [OPTION]... [FILE]...\n"
    "Evaluate one Tolvanex expression per line of each FILE (standard input when\n"
    "there is none, or for -) and print each result with the fewest significant\n"
    "digits that read back as the same number (0.1, 0.30000000000000004, 1E+20).\n"
    "\"res\" is the previous result, from line to line and file to file.\n"
    "\n"
    "  -e, --expression=EXPR  evaluate EXPR first, each of its lines as a line of\n"
    "                         its own (-e:LINE in messages, numbered on across\n"
    "                         every -e); may be given more than once, and then\n"
    "                         standard input is read only if named\n"
    "  -t                     after each result, a TAB and the rewritten expression\n"
    "  -w, --warn             notes on standard error, LINE:COLUMN: note, where a\n"
    "                         line may not be read as its writer meant: a number\n"
    "                         read in part, an empty operand read as 0, a term\n"
    "                         left out after \"=\", a NUL byte that ends the line,\n"
    "                         a power beyond single precision, a name passed over;\n"
    "                         control bytes in what a note quotes are escaped\n"
    "      --flat             evaluate each line as a bracket-free expression\n"
    "      --digits=N         results with N significant digits, 1 to 17 (%.NG)\n"
    "  -j, --jobs=N           evaluate on N threads (1 to 1024; 1 without it), with\n"
    "                         the same output as one\n"
    "      --help             display this help and exit\n"
    "      --version          output version information and exit\n"
    "\n"
    "Examples:\n"
    "  tolvanex-batch -e '2(1+2)^2' -e 'res/4'   prints 18 and 4.5\n"
    "  tolvanex-batch -w sums.txt                notes like sums.txt:3:1: '3,5' read as 3\n"
    "\n"
    "A line longer than 1999 characters is refused with a message on standard\n"
    "error, and so is a FILE that cannot be read; the exit status is then 1, as\n"
    "it is for a failed write, to standard error as well.\n";

// The consoles' English messages, kEnglish, is constant-initialised: copying
// it here, at start, is safe in any order of initialisation.
BatchTexts batchTexts() {
    BatchTexts texts{.common = kEnglish,
                     .badJobs =
                         "tolvanex-batch: -j takes a whole number of jobs from 1 to %d, not '%s'; "
                         "try 'tolvanex-batch --help'\n",
                     .lineTooLong = "tolvanex-batch: %s: line too long (at most %zu characters)\n"};
    // Only the copy changes; kEnglish keeps "tolvanex". The shared messages take the program's
    // name as a %s argument, whereas the two above have it written in.
    texts.common.program = "tolvanex-batch";
    texts.common.usage = kUsage;
    return texts;
}

}  // namespace

// Filled by a function call at start, so the constructor of a static object in another source file
// must not count on finding it ready.
const BatchTexts kBatchTexts = batchTexts();

}  // namespace tvx
