// tolvanex-batch: the calculator's evaluator for scripts. One expression per
// line on standard input, one result per line on standard output.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "console/inputready.h"
#include "console/linereader.h"
#include "console/options.h"
#include "console/output.h"
#include "console/workpool.h"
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

constexpr int kMaxJobs = 1024;

struct Options {
    bool showText = false;
    bool flat = false;
    bool warn = false;
    int digits = tvx::kShortest;
    int jobs = 1;
    std::size_t blockLines = 2048;  // the lines of a block that one thread evaluates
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
    const option longOptions[] = {
        {"expression", required_argument, nullptr, 'e'}, {"warn", no_argument, nullptr, 'w'},
        {"flat", no_argument, nullptr, kFlat},           {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},     {"digits", required_argument, nullptr, kDigits},
        {"jobs", required_argument, nullptr, 'j'},       {nullptr, 0, nullptr, 0}};
    for (int c; (c = tvx::nextOption(argc, argv, ":e:j:tw", longOptions, kTexts)) != -1;) {
        switch (c) {
            case 'e': addLines(optarg, options.expressions); break;
            case 't': options.showText = true; break;
            case 'w': options.warn = true; break;
            case kFlat: options.flat = true; break;
            case kDigits:
                if (!tvx::readDigits(optarg, options.digits, kTexts)) return 2;
                break;
            case 'j':
                if (!tvx::readWholeNumber(optarg, 1, kMaxJobs, options.jobs)) {
                    std::fprintf(stderr,
                                 "tolvanex-batch: -j takes a whole number of jobs from 1 to %d, not '%s'; "
                                 "try 'tolvanex-batch --help'\n",
                                 kMaxJobs, tvx::printable(optarg).c_str());
                    return 2;
                }
                break;
            case kHelp: std::fputs(kUsage, stdout); return tvx::closeStandardOutput(kTexts) ? 0 : 1;
            case kVersion:
                std::puts("tolvanex-batch (Tolvanex) " TVX_VERSION);
                return tvx::closeStandardOutput(kTexts) ? 0 : 1;
            default: return 2;
        }
    }
    for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);
    // For tests: blocks of another size, down to a line each.
    if (const char* lines = std::getenv("TOLVANEX_BATCH_BLOCK_LINES")) {
        int n = 0;
        if (tvx::readWholeNumber(lines, 1, 1 << 20, n)) options.blockLines = static_cast<std::size_t>(n);
    }
    return -1;
}

// What -j 1 does, one step after another. Replayed in order, the same steps
// give any -j the same bytes on standard output and standard error.
struct Step {
    enum class Kind : std::uint8_t { line, tooLong, flush, failure };
    Kind kind;
    bool checked;                       // -j 1 stops before this step once the output has failed
    bool pending = false;               // a leading line that may read res, evaluated once res is known
    const char* name;                   // the source; null for standard input read alone
    std::size_t number;                 // the line's number in it; for a failure, the error number
    std::size_t text = 0, textEnd = 0;  // the line, in Block::text
    std::size_t out = 0, outEnd = 0;    // its result line, in Block::out
    std::size_t err = 0, errEnd = 0;    // its notes, in Block::err
};

// Lines read together and evaluated on one thread, with what they print.
struct Block {
    std::vector<Step> steps;
    std::string text, out, err;
    bool lastKnown = false;  // whether any line was evaluated, and the value of
    double last = 0.0;       // the last: what res holds after the block
    std::future<void> evaluated;

    void clear() {
        steps.clear();
        text.clear();
        out.clear();
        err.clear();
        lastKnown = false;
    }
};

// Evaluates the lines of every source in turn, carrying res across them.
//
// Lines go in blocks to `jobs` threads (with -j 1, to none: the reading
// thread evaluates each block itself). A thread takes a block's lines in
// order, carrying res from one to the next; the leading lines that may read
// res (mayReadRes) wait, since res comes from the blocks before. The reading
// thread then takes the blocks back in order, evaluates those leading lines
// with res known, and replays every step to the output as -j 1 does. At most
// `jobs` blocks are out at once, and one more is being read; before a read
// that would wait for input, every block out is taken back first, so that a
// line from a slow pipe is answered at once.
class Batch {
public:
    explicit Batch(const Options& options)
        : options_(options),
          out_(stdout),
          blockLines_(options.blockLines),
          pool_(options.jobs > 1 ? static_cast<unsigned>(options.jobs) : 0) {
        current_ = std::make_unique<Block>();
    }

    int run() {
        for (std::size_t i = 0; i < options_.expressions.size() && !stopped_; ++i) {
            const std::string& e = options_.expressions[i];
            addLine("-e", i + 1, e.size() > tvx::kMaxLine ? tvx::ReadStatus::tooLong : tvx::ReadStatus::line, e, true);
        }
        if (options_.files.empty() && options_.expressions.empty()) readStream(stdin, nullptr);
        for (const std::string& file : options_.files) {
            if (stopped_) break;
            readFile(file);
        }
        takeBackAll();
        writeResults();
        out_.close();
        if (out_.failed()) tvx::reportError(kTexts, kTexts.writeError, out_.error());
        return out_.failed() || failed_ || !tvx::standardErrorIntact() ? 1 : 0;
    }

private:
    void readFile(const std::string& name) {
        if (name == "-") return readStream(stdin, name.c_str());
        std::FILE* in = std::fopen(name.c_str(), "r");
        if (in == nullptr) return add({Step::Kind::failure, true, false, name.c_str(), std::size_t(errno)});
        readStream(in, name.c_str());
        std::fclose(in);
    }

    // `name` is null for standard input read alone.
    void readStream(std::FILE* in, const char* name) {
#ifdef _WIN32
        // Lines are split here, CR LF included; a Ctrl-Z in the input is no end of it.
        _setmode(_fileno(in), _O_BINARY);
#endif
        tvx::BlockLineReader reader(in);
        for (std::size_t number = 1; !stopped_; ++number) {
            bool checked = true;
            if (reader.willRead()) {
                add({Step::Kind::flush, true, false, nullptr, 0});
                checked = false;
                if (!tvx::inputReady(in)) takeBackAll();  // answer what has come before waiting for more
            }
            const tvx::ReadStatus status = reader.next(line_, tvx::kMaxLine);
            if (status == tvx::ReadStatus::end) break;
            if (status == tvx::ReadStatus::error) {
                add({Step::Kind::failure, checked, false, name, std::size_t(errno != 0 ? errno : EIO)});
                break;
            }
            addLine(name, number, status, line_, checked);
        }
        std::clearerr(in);  // standard input may be named again, after its end at a terminal
    }

    void addLine(const char* name, std::size_t number, tvx::ReadStatus status, std::string_view line, bool checked) {
        Step step{status == tvx::ReadStatus::line ? Step::Kind::line : Step::Kind::tooLong, checked, false, name,
                  number};
        step.text = current_->text.size();
        current_->text += line;
        step.textEnd = current_->text.size();
        add(step);
    }

    void add(const Step& step) {
        current_->steps.push_back(step);
        if (current_->steps.size() >= blockLines_ || current_->text.size() >= kBlockText) sendOut();
    }

    // The block being read goes to be evaluated, once fewer than `jobs` are out.
    void sendOut() {
        if (current_->steps.empty()) return;
        if (sent_.size() >= static_cast<std::size_t>(options_.jobs)) takeBack();
        Block* block = current_.get();
        block->evaluated = pool_.submit([this, block] { evaluate(*block); });
        sent_.push_back(std::move(current_));
        if (spare_ != nullptr) {
            current_ = std::move(spare_);
            current_->clear();
        } else {
            current_ = std::make_unique<Block>();
        }
    }

    void takeBack() {
        std::unique_ptr<Block> block = std::move(sent_.front());
        sent_.pop_front();
        block->evaluated.get();
        if (!stopped_) replay(*block);
        spare_ = std::move(block);
    }

    void takeBackAll() {
        sendOut();
        while (!sent_.empty()) takeBack();
    }

    // On a thread of the pool: every line whose res is known.
    void evaluate(Block& block) const {
        tvx::NoteCollector notes;
        std::string line;
        bool known = false;
        double prev = 0.0;  // read by no line until it is known
        for (Step& step : block.steps) {
            if (step.kind != Step::Kind::line) continue;
            if (!known && tvx::mayReadRes(std::string_view(block.text).substr(step.text, step.textEnd - step.text))) {
                step.pending = true;
                continue;
            }
            prev = evaluateLine(block, step, prev, notes, line);
            known = true;
        }
        block.lastKnown = known;
        block.last = prev;
    }

    // One line, with its result line and its notes written into the block.
    // With -t the line is rewritten by the evaluator and shown.
    double evaluateLine(Block& block, Step& step, double prev, tvx::NoteCollector& notes, std::string& line) const {
        const std::string_view text = std::string_view(block.text).substr(step.text, step.textEnd - step.text);
        tvx::Observer* observer = options_.warn ? &notes : nullptr;
        double value;
        // Only the rewritten text that -t shows needs evalArith's rewriting.
        if (options_.flat || options_.showText || observer != nullptr) {
            line.assign(text);
            value = options_.flat ? tvx::evalFlat(&line, prev, observer) : tvx::evalArith(&line, prev, observer);
        } else {
            value = tvx::evalLine(text, prev);
        }
        step.out = block.out.size();
        char buffer[tvx::kNumberRoom];
        block.out += tvx::formatNumber(value, options_.digits, buffer);
        if (options_.showText) {
            block.out += '\t';
            block.out += line;
        }
        block.out += '\n';
        step.outEnd = block.out.size();
        if (observer != nullptr) {
            step.err = block.err.size();
            const std::string where = place(step.name, step.number);
            for (const tvx::Note& note : notes.take()) {
                block.err += where;
                block.err += ':';
                block.err += std::to_string(note.column);
                block.err += ": ";
                block.err += tvx::describe(note, tvx::kEnglish.notes);
                block.err += '\n';
            }
            step.errEnd = block.err.size();
        }
        return value;
    }

    // Back on the reading thread, in order: the leading lines that read res,
    // now that it is known, and every step as -j 1 takes it.
    void replay(Block& block) {
        double prev = prev_;
        for (Step& step : block.steps) {
            if (step.checked && out_.failed()) {
                stopped_ = true;
                return;
            }
            switch (step.kind) {
                case Step::Kind::flush: handOver(); break;
                case Step::Kind::tooLong: refuseLine(step); break;
                case Step::Kind::failure: reportFailure(step); break;
                case Step::Kind::line:
                    if (step.pending) prev = evaluateLine(block, step, prev, notes_, line_);
                    emit(block, step);
                    break;
            }
        }
        prev_ = block.lastKnown ? block.last : prev;
    }

    // A line's result, and with --warn its notes after it.
    void emit(const Block& block, const Step& step) {
        results_.append(block.out, step.out, step.outEnd - step.out);
        if (results_.size() >= kResultBlock) writeResults();
        if (!options_.warn) return;
        handOver();  // each note after its result, where both go to one place
        if (step.errEnd > step.err) std::fwrite(block.err.data() + step.err, 1, step.errEnd - step.err, stderr);
    }

    void refuseLine(const Step& step) {
        handOver();
        const std::string where = place(step.name, step.number);
        const std::string at = step.name == nullptr ? "line " + where : where;
        std::fprintf(stderr, "tolvanex-batch: %s: line too long (at most %zu characters)\n", at.c_str(), tvx::kMaxLine);
        failed_ = true;
    }

    // A FILE that could not be opened or read, or standard input that could not be read.
    void reportFailure(const Step& step) {
        handOver();
        const int error = static_cast<int>(step.number);
        if (step.name == nullptr) tvx::reportError(kTexts, kTexts.readError, error);
        else tvx::reportError(kTexts, tvx::printable(step.name).c_str(), error);
        failed_ = true;
    }

    static std::string place(const char* name, std::size_t number) {
        return name == nullptr ? std::to_string(number) : tvx::printable(name) + ':' + std::to_string(number);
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
    static constexpr std::size_t kBlockText = 262144;  // characters of lines in a block, at most about
    const Options& options_;
    tvx::Output out_;
    std::string results_;
    const std::size_t blockLines_;
    std::unique_ptr<Block> current_, spare_;
    std::deque<std::unique_ptr<Block>> sent_;  // out to be evaluated, in order
    tvx::NoteCollector notes_;                 // for the lines evaluated by the reading thread
    std::string line_;
    double prev_ = 0.0;
    bool failed_ = false;
    bool stopped_ = false;  // the output failed: nothing more is read or written
    tvx::WorkPool pool_;    // last, so that its threads end before the blocks go
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int status = parseOptions(argc, argv, options); status >= 0) return status;
    return Batch(options).run();
}
