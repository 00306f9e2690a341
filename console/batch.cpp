// tolvanex-batch: the calculator's evaluator for scripts. One expression per
// line on standard input, one result per line on standard output.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "console/linereader.h"
#include "console/options.h"
#include "console/output.h"
#include "evaluator/evaluator.h"
#include "strings/language.h"
#include "strings/notes.h"
#include "strings/numbers.h"
#include "strings/printable.h"

namespace {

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

struct Options {
    bool showText = false;
    bool flat = false;
    bool warn = false;
    int digits = tvx::kShortest;
    std::vector<std::string> expressions;
    std::vector<std::string> files;
};

// The lines of one -e text, each a line of its own, as a file with that text
// would hold them: LF or CR LF ends a line, and a final line ending ends the
// text. An empty text is one empty line.
void addLines(std::string_view text, std::vector<std::string>& lines) {
    do {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    } while (!text.empty());
}

// The messages, in English.
tvx::Language batchTexts() {
    tvx::Language text = tvx::kEnglish;
    text.program = "tolvanex-batch";
    return text;
}
const tvx::Language kTexts = batchTexts();

// Parses the arguments; returns an exit status when the program is to stop.
int parseOptions(int argc, char** argv, Options& options) {
    enum { kFlat = 1, kHelp, kVersion, kDigits };
    const option longOptions[] = {{"expression", required_argument, nullptr, 'e'},
                                  {"warn", no_argument, nullptr, 'w'},
                                  {"flat", no_argument, nullptr, kFlat},
                                  {"help", no_argument, nullptr, kHelp},
                                  {"version", no_argument, nullptr, kVersion},
                                  {"digits", required_argument, nullptr, kDigits},
                                  {nullptr, 0, nullptr, 0}};
    for (int c; (c = tvx::nextOption(argc, argv, ":e:tw", longOptions, kTexts)) != -1;) {
        switch (c) {
            case 'e': addLines(optarg, options.expressions); break;
            case 't': options.showText = true; break;
            case 'w': options.warn = true; break;
            case kFlat: options.flat = true; break;
            case kDigits:
                if (!tvx::readDigits(optarg, options.digits, kTexts)) return 2;
                break;
            case kHelp: std::fputs(kUsage, stdout); return tvx::closeStandardOutput(kTexts) ? 0 : 1;
            case kVersion:
                std::puts("tolvanex-batch (Tolvanex) " TVX_VERSION);
                return tvx::closeStandardOutput(kTexts) ? 0 : 1;
            default: return 2;
        }
    }
    for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);
    return -1;
}

// Evaluates the lines of every source in turn, carrying res across them.
class Batch {
public:
    explicit Batch(const Options& options) : options_(options), out_(stdout) {}

    int run() {
        for (std::size_t i = 0; i < options_.expressions.size() && !out_.failed(); ++i) {
            std::string e = options_.expressions[i];
            lineFrom("-e", i + 1, e.size() > tvx::kMaxLine ? tvx::ReadStatus::tooLong : tvx::ReadStatus::line, e);
        }
        if (options_.files.empty() && options_.expressions.empty()) readStream(stdin, nullptr);
        for (const std::string& file : options_.files) {
            if (out_.failed()) break;
            readFile(file);
        }
        writeResults();
        out_.close();
        if (out_.failed()) tvx::reportError(kTexts, kTexts.writeError, out_.error());
        return out_.failed() || failed_ || !tvx::standardErrorIntact() ? 1 : 0;
    }

private:
    void readFile(const std::string& name) {
        if (name == "-") return readStream(stdin, name.c_str());
        std::FILE* in = std::fopen(name.c_str(), "r");
        if (in == nullptr) return fileFailed(name.c_str(), errno);
        readStream(in, name.c_str());
        std::fclose(in);
    }

    // `name` is null for standard input read alone.
    void readStream(std::FILE* in, const char* name) {
#ifdef _WIN32
        // Lines are split here, CR LF included; a Ctrl-Z in the input is no end of it.
        _setmode(_fileno(in), _O_BINARY);
#endif
        std::string line;
        tvx::BlockLineReader reader(in);
        for (std::size_t number = 1; !out_.failed(); ++number) {
            if (reader.willRead()) handOver();  // answer what has come before waiting for more
            const tvx::ReadStatus status = reader.next(line, tvx::kMaxLine);
            if (status == tvx::ReadStatus::end) break;
            if (status == tvx::ReadStatus::error) {
                const int error = errno != 0 ? errno : EIO;
                handOver();
                if (name == nullptr) tvx::reportError(kTexts, kTexts.readError, error);
                else fileFailed(name, error);
                failed_ = true;
                break;
            }
            lineFrom(name, number, status, line);
        }
        std::clearerr(in);  // standard input may be named again, after its end at a terminal
    }

    static std::string place(const char* name, std::size_t number) {
        return name == nullptr ? std::to_string(number) : tvx::printable(name) + ':' + std::to_string(number);
    }

    void fileFailed(const char* name, int error) {
        handOver();
        tvx::reportError(kTexts, tvx::printable(name).c_str(), error);
        failed_ = true;
    }

    // One line: refused, or evaluated with its result printed and, with
    // --warn, its notes on standard error.
    // With -t the line is rewritten by the evaluator and shown.
    void lineFrom(const char* name, std::size_t number, tvx::ReadStatus status, std::string& line) {
        if (status == tvx::ReadStatus::tooLong) {
            handOver();
            const std::string where = place(name, number);
            const std::string at = name == nullptr ? "line " + where : where;
            std::fprintf(stderr, "tolvanex-batch: %s: line too long (at most %zu characters)\n", at.c_str(),
                         tvx::kMaxLine);
            failed_ = true;
            return;
        }
        tvx::Observer* observer = options_.warn ? &notes_ : nullptr;
        prev_ = evaluate(line, observer);
        char buffer[tvx::kNumberRoom];
        const std::string_view result = tvx::formatNumber(prev_, options_.digits, buffer);
        buffer[result.size()] = options_.showText ? '\t' : '\n';
        results_.append(buffer, result.size() + 1);
        if (options_.showText) {
            results_ += line;
            results_ += '\n';
        }
        if (results_.size() >= kResultBlock) writeResults();
        if (!options_.warn) return;
        handOver();  // each note after its result, where both go to one place
        const std::string where = place(name, number);
        for (const tvx::Note& note : notes_.take()) {
            std::fprintf(stderr, "%s:%zu: %s\n", where.c_str(), note.column,
                         tvx::describe(note, tvx::kEnglish.notes).c_str());
        }
    }

    // Only the rewritten text that -t shows needs evalArith's rewriting.
    double evaluate(std::string& line, tvx::Observer* observer) const {
        if (options_.flat) return tvx::evalFlat(&line, prev_, observer);
        if (options_.showText || observer != nullptr) return tvx::evalArith(&line, prev_, observer);
        return tvx::evalLine(line, prev_);
    }

    // Results wait here and go out a block at a time, and all of them before
    // the program waits for input or writes to standard error.
    void handOver() {
        writeResults();
        out_.flush();
    }
    void writeResults() {
        if (!results_.empty()) out_.write(results_);
        results_.clear();
    }

    static constexpr std::size_t kResultBlock = 16384;
    const Options& options_;
    tvx::Output out_;
    std::string results_;
    tvx::NoteCollector notes_;
    double prev_ = 0.0;
    bool failed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = parseOptions(argc, argv, options); status >= 0) return status;
    return Batch(options).run();
}
