// tolvanex-batch: the calculator's evaluator for scripts. One expression per
// line on standard input, one result per line on standard output.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "batch/inputready.h"
#include "batch/lineoutput.h"
#include "batch/workpool.h"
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
constexpr std::size_t kOneJobBlock = 65536;  // the characters of lines in a block with -j 1

struct Options {
    bool showText = false;
    bool flat = false;
    bool warn = false;
    int digits = tvx::kShortest;
    int jobs = 1;
    std::size_t blockBytes = 0;  // the characters of lines in a block that one thread evaluates; 0 for the default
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
    if (const char* bytes = std::getenv("TOLVANEX_BATCH_BLOCK_BYTES")) {
        int n = 0;
        if (tvx::readWholeNumber(bytes, 1, 1 << 24, n)) options.blockBytes = static_cast<std::size_t>(n);
    }
    // Each handover of a block is a chance for a thread to go idle, so threads
    // take larger blocks, up to 256 KiB, while the lines of the blocks out
    // (twice as many as threads) stay within about 8 MiB. Each line out also
    // takes an Entry and its result, some 60 bytes: kBlockLines bounds that.
    if (options.blockBytes == 0) {
        const std::size_t share = (std::size_t{4} << 20) / static_cast<std::size_t>(options.jobs);
        options.blockBytes = options.jobs > 1 ? std::clamp<std::size_t>(share, kOneJobBlock, 262144) : kOneJobBlock;
    }
    return -1;
}

// The LFs from `from` to `to`.
std::size_t lineEnds(const char* from, const char* to) {
    std::size_t n = 0;
    for (const char* p = from;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(to - p)))) != nullptr; ++p)
        ++n;
    return n;
}

// What the reading thread puts in a block, in the order -j 1 takes it.
struct Piece {
    enum class Kind : std::uint8_t { lines, expression, flush, failure };
    Kind kind;
    bool checked;                    // for its first line or its step: -j 1 stops there once the output has failed
    const char* name;                // the source; null for standard input read alone
    std::size_t number;              // lines: 1 where the source begins, else 0; expression: its number; failure: errno
    std::size_t begin = 0, end = 0;  // lines and expression: their text, in Block::text
    bool tooLong = false;            // expression: longer than a line may be (and no text kept)
};

// What a thread of the pool makes of a block: a line, a refused line or a
// step, with what it prints.
struct Entry {
    enum class Kind : std::uint8_t { line, tooLong, flush, failure };
    Kind kind;
    bool checked;
    bool pending = false;  // a leading line that may read res: evaluated once res is known
    std::uint32_t piece;
    std::size_t text = 0, textEnd = 0;  // the line, in Block::text
    std::size_t out = 0, outEnd = 0;    // its result line, in Block::out
    std::size_t err = 0, errEnd = 0;    // its notes, in Block::err, each "COLUMN: text" and an LF
};

struct Block {
    explicit Block(std::size_t capacity) : text(std::make_unique_for_overwrite<char[]>(capacity)) {}

    std::string_view textOf(std::size_t begin, std::size_t end) const { return {text.get() + begin, end - begin}; }
    void append(std::string_view s) {
        std::memcpy(text.get() + size, s.data(), s.size());
        size += s.size();
    }

    std::vector<Piece> pieces;
    std::vector<Entry> entries;
    std::unique_ptr<char[]> text;  // lines as they were read, and -e expressions
    std::size_t size = 0;          // of text
    std::size_t lines = 0;         // line ends in text
    std::string out, err;
    bool lastKnown = false;  // whether any line was evaluated, and the value of
    double last = 0.0;       // the last: what res holds after the block
    std::future<void> evaluated;
    bool again = false;  // to be evaluated again by the reading thread: memory ran out while it was out

    void clear() {
        pieces.clear();
        size = 0;
        lines = 0;
        again = false;
        entries.clear();
        out.clear();
        err.clear();
        lastKnown = false;
    }
    // To be evaluated again, from its first line, with the memory of what
    // was evaluated given back.
    void restart() {
        std::vector<Entry>().swap(entries);
        std::string().swap(out);
        std::string().swap(err);
        lastKnown = false;
    }
};

// Evaluates the lines of every source in turn, carrying res across them.
//
// The reading thread reads each source a block of bytes at a time into
// blocks of whole lines, and sends each block to one of `jobs` threads (with
// -j 1, to none: it evaluates the block itself). There the lines are split
// and evaluated in order, res carried from one to the next, except the
// leading lines that may read res (mayReadRes), which must wait for the
// blocks before. The reading thread takes the blocks back in order,
// evaluates those lines with res known, and replays every line and step to
// the output as -j 1 meets them: results, notes, refusals, failures, and the
// flush before each read at a line's start. So both streams get the same
// bytes in the same order, with the same status, also when a write fails.
// At most twice `jobs` blocks are out at once (with -j 1, one), so that a
// thread finds the next block waiting when it is done with one, and one more
// is being read; before a read that would wait for input, every block out is
// taken back, so that a line from a slow pipe is answered at once.
//
// Where memory for a block is refused, fewer blocks go out, and smaller
// ones. Where a thread runs out of memory, the blocks out give back what
// their evaluation took, and each is evaluated again by the reading thread
// in its turn. Where memory runs out there as well, the results before the
// line that needed it are written, and the batch ends with a message.
class Batch {
public:
    explicit Batch(const Options& options)
        : options_(options),
          out_(fileno(stdout)),
          blockBytes_(options.blockBytes),
          readBytes_(std::min(blockBytes_, kReadBytes)),
          // Before a read a block holds less than blockBytes_, or the kept part
          // of one line not yet ended; an -e expression adds a line at most.
          blockRoom_(std::max(blockBytes_, tvx::kMaxLine + 2) + readBytes_ + tvx::kMaxLine),
          maxSent_(options.jobs > 1 ? 2 * static_cast<std::size_t>(options.jobs) : 1),
          pool_(options.jobs > 1 ? static_cast<unsigned>(options.jobs) : 0, 2 * blockNeed()) {
        current_ = std::make_unique<Block>(blockRoom_);
    }

    int run() {
        bool outOfMemory = false;
        try {
            for (std::size_t i = 0; i < options_.expressions.size() && !stopped_; ++i) addExpression(i);
            if (options_.files.empty() && options_.expressions.empty()) readStream(stdin, nullptr);
            for (const std::string& file : options_.files) {
                if (stopped_) break;
                readFile(file);
            }
            takeBackAll();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        writeResults();
        out_.close();
        if (out_.failed()) tvx::reportError(kTexts, kTexts.writeError, out_.error());
        if (outOfMemory) tvx::reportOutOfMemory(kTexts);
        return out_.failed() || failed_ || outOfMemory || !tvx::standardErrorIntact() ? 1 : 0;
    }

private:
    // What a block takes at most with lines of some characters: its text,
    // the records of its lines and their results.
    std::size_t blockNeed() const { return blockRoom_ + kBlockLines * sizeof(Entry) + blockBytes_; }

    void addExpression(std::size_t i) {
        const std::string& e = options_.expressions[i];
        Piece piece{Piece::Kind::expression, true, "-e", i + 1};
        piece.tooLong = e.size() > tvx::kMaxLine;
        piece.begin = current_->size;
        if (!piece.tooLong) current_->append(e);
        piece.end = current_->size;
        add(piece);
    }

    void readFile(const std::string& name) {
        if (name == "-") return readStream(stdin, name.c_str());
        std::FILE* in = std::fopen(name.c_str(), "r");
        if (in == nullptr) return add({Piece::Kind::failure, true, name.c_str(), static_cast<std::size_t>(errno)});
        readStream(in, name.c_str());
        std::fclose(in);
    }

    // `name` is null for standard input read alone. -j 1 asks, before each
    // line, whether the output has failed, and flushes it where the line
    // begins a read; a line across reads is read without either.
    void readStream(std::FILE* in, const char* name) {
#ifdef _WIN32
        // Lines are split here, CR LF included; a Ctrl-Z in the input is no end of it.
        _setmode(_fileno(in), _O_BINARY);
#endif
        tvx::KeptLines kept(tvx::kMaxLine);
        std::size_t number = 1;   // for the next lines piece: the source's first line
        bool openChecked = true;  // whether the line not yet ended was checked at its start
        while (!stopped_) {
            bool checked = true;
            if (kept.atLineStart()) {
                add({Piece::Kind::flush, true, nullptr, 0});
                checked = false;
                if (!tvx::inputReady(in)) takeBackAll();  // answer what has come before waiting for more
            }
            if (!linesOpen_) openLines(name, number, checked);
            number = 0;
            Block& block = *current_;
            const long n = tvx::readSome(in, block.text.get() + block.size, readBytes_);
            if (n > 0) {
                const std::size_t before = kept.unfinishedLength();
                char* const read = block.text.get() + block.size;
                block.size += kept.keep(read, static_cast<std::size_t>(n));
                if (maxSent_ > 1) block.lines += lineEnds(read, block.text.get() + block.size);
                if (kept.unfinishedLength() != before + static_cast<std::size_t>(n)) openChecked = true;
                else if (before == 0) openChecked = checked;
                if (block.size >= blockBytes_ || block.lines >= kBlockLines) cutBlock(kept, name, openChecked);
                continue;
            }
            if (n == 0) {
                if (!kept.atLineStart()) {  // a last line without its LF, then -j 1 flushes before the end
                    add({Piece::Kind::flush, true, nullptr, 0});
                }
                break;
            }
            const std::size_t error = static_cast<std::size_t>(errno != 0 ? errno : EIO);
            if (!kept.atLineStart()) {  // the line being read is lost
                current_->size -= kept.unfinished();
                checked = openChecked;
            }
            add({Piece::Kind::failure, checked, name, error});
            break;
        }
        closeLines();
        std::clearerr(in);  // standard input may be named again, after its end at a terminal
    }

    void openLines(const char* name, std::size_t number, bool checked) {
        Piece piece{Piece::Kind::lines, checked, name, number};
        piece.begin = current_->size;
        current_->pieces.push_back(piece);
        linesOpen_ = true;
    }
    void closeLines() {
        if (!linesOpen_) return;
        current_->pieces.back().end = current_->size;
        linesOpen_ = false;
    }

    // A full block goes out after its last whole line; the start of a line not
    // yet ended begins the next.
    void cutBlock(const tvx::KeptLines& kept, const char* name, bool openChecked) {
        const Piece piece = current_->pieces.back();
        const std::size_t open = kept.unfinished();
        const std::size_t cut = current_->size - open;
        if (cut == 0) return;
        char rest[tvx::kMaxLine + 2];
        std::memcpy(rest, current_->text.get() + cut, open);
        current_->size = cut;
        sendOut();
        const bool whole = cut != piece.begin;  // the piece took whole lines; the next goes on after them
        openLines(name, whole ? 0 : piece.number, whole ? open == 0 || openChecked : piece.checked);
        current_->append({rest, open});
    }

    void add(const Piece& piece) {
        closeLines();
        current_->pieces.push_back(piece);
        if (current_->size >= blockBytes_ || current_->pieces.size() >= kBlockPieces) sendOut();
    }

    // The block being read goes to be evaluated, once fewer than maxSent_ are out.
    void sendOut() {
        closeLines();
        if (current_->pieces.empty()) return;
        while (sent_.size() >= maxSent_) takeBack();
        Block* block = current_.get();
        block->evaluated = pool_.submit([this, block] { evaluate(*block); });
        sent_.push_back(std::move(current_));
        // Blocks beyond two for each thread that the pool has, once it has all it gets, would only wait.
        if (!pool_.mayGrow()) maxSent_ = std::min(maxSent_, std::max<std::size_t>(1, 2 * pool_.threads()));
        current_ = nextBlock();
    }

    // A block to read into: a spare one, a new one, or, where there may be
    // no more, the first one out once it is taken back.
    std::unique_ptr<Block> nextBlock() {
        for (;;) {
            if (!spare_.empty()) {
                std::unique_ptr<Block> block = std::move(spare_.back());
                spare_.pop_back();
                block->clear();
                return block;
            }
            if (blocks_ <= maxSent_ || sent_.empty()) {
                try {
                    auto block = std::make_unique<Block>(blockRoom_);
                    ++blocks_;
                    return block;
                } catch (const std::bad_alloc&) {
                    if (sent_.empty()) throw;
                    shrink();
                }
            }
            takeBack();
        }
    }

    // Memory was refused: the spare blocks go at once, and as many as half
    // the others once they are taken back; the next blocks are of the size
    // that -j 1 reads.
    void shrink() {
        blocks_ -= spare_.size();
        spare_.clear();
        maxSent_ = std::max<std::size_t>(1, blocks_ / 2);
        blockBytes_ = std::min(blockBytes_, kOneJobBlock);
        pool_.stopGrowing();
    }

    void takeBack() {
        std::unique_ptr<Block> block = std::move(sent_.front());
        sent_.pop_front();
        bool again = block->again;
        if (!again) {
            try {
                block->evaluated.get();
            } catch (const std::bad_alloc&) {
                again = true;
                shrink();
                for (const std::unique_ptr<Block>& other : sent_) {
                    other->evaluated.wait();
                    other->again = true;
                    other->restart();
                }
            }
        }
        if (again) {
            block->restart();
            try {
                evaluate(*block);
            } catch (const std::bad_alloc&) {
                if (!stopped_) replay(*block);  // the lines before the one that ran out
                throw;
            }
        }
        if (!stopped_) replay(*block);
        if (blocks_ > maxSent_ + 1) {
            --blocks_;
        } else {
            spare_.push_back(std::move(block));
        }
    }

    void takeBackAll() {
        sendOut();
        while (!sent_.empty()) takeBack();
    }

    // On a thread of the pool: the block's lines and steps in order, and the
    // value of every line whose res is known. Where memory runs out, the
    // lines before the one that needed it keep their results.
    void evaluate(Block& block) const {
        try {
            evaluateAll(block);
        } catch (const std::bad_alloc&) {
            block.out.resize(block.entries.empty() ? 0 : block.entries.back().outEnd);
            throw;
        }
    }
    void evaluateAll(Block& block) const {
        // A record for each line and each step (a last line without its LF ends a piece).
        block.entries.reserve(block.lines + block.pieces.size());
        tvx::NoteCollector notes;
        std::string line;
        bool known = false;
        double prev = 0.0;  // read by no line until it is known
        const auto enter = [&](Entry entry) {
            entry.out = entry.outEnd = block.out.size();
            if (entry.kind == Entry::Kind::line) {
                const std::string_view text = block.textOf(entry.text, entry.textEnd);
                if (!known && tvx::mayReadRes(text)) {
                    entry.pending = true;
                } else {
                    prev = evaluateLine(block, entry, prev, notes, line);
                    known = true;
                }
            }
            block.entries.push_back(entry);
        };
        for (std::uint32_t i = 0; i < block.pieces.size(); ++i) {
            const Piece& piece = block.pieces[i];
            switch (piece.kind) {
                case Piece::Kind::flush: enter({Entry::Kind::flush, piece.checked, false, i}); break;
                case Piece::Kind::failure: enter({Entry::Kind::failure, piece.checked, false, i}); break;
                case Piece::Kind::expression:
                    enter({piece.tooLong ? Entry::Kind::tooLong : Entry::Kind::line, piece.checked, false, i,
                           piece.begin, piece.end});
                    break;
                case Piece::Kind::lines: {
                    std::string_view rest = block.textOf(piece.begin, piece.end);
                    std::string_view text;
                    for (bool first = true;; first = false) {
                        const tvx::ReadStatus status = tvx::nextLine(rest, tvx::kMaxLine, text);
                        if (status == tvx::ReadStatus::end) break;
                        const std::size_t at = static_cast<std::size_t>(text.data() - block.text.get());
                        enter({status == tvx::ReadStatus::line ? Entry::Kind::line : Entry::Kind::tooLong,
                               first ? piece.checked : true, false, i, at, at + text.size()});
                    }
                    break;
                }
            }
        }
        block.lastKnown = known;
        block.last = prev;
    }

    // One line, with its result line and its notes written into the block.
    // With -t the line is rewritten by the evaluator and shown.
    double evaluateLine(Block& block, Entry& entry, double prev, tvx::NoteCollector& notes, std::string& line) const {
        const std::string_view text = block.textOf(entry.text, entry.textEnd);
        tvx::Observer* observer = options_.warn ? &notes : nullptr;
        double value;
        // Only the rewritten text that -t shows needs evalArith's rewriting.
        if (options_.flat || options_.showText || observer != nullptr) {
            line.assign(text);
            value = options_.flat ? tvx::evalFlat(&line, prev, observer) : tvx::evalArith(&line, prev, observer);
        } else {
            value = tvx::evalLine(text, prev);
        }
        entry.out = block.out.size();
        char buffer[tvx::kNumberRoom];
        block.out += tvx::formatNumber(value, options_.digits, buffer);
        if (options_.showText) {
            block.out += '\t';
            block.out += line;
        }
        block.out += '\n';
        entry.outEnd = block.out.size();
        if (observer != nullptr) {
            entry.err = block.err.size();
            for (const tvx::Note& note : notes.take()) {
                block.err += std::to_string(note.column);
                block.err += ": ";
                block.err += tvx::describe(note, tvx::kEnglish.notes);
                block.err += '\n';
            }
            entry.errEnd = block.err.size();
        }
        return value;
    }

    // Back on the reading thread, in order: the leading lines that read res,
    // now that it is known, and every line and step as -j 1 takes them. The
    // results of plain lines go on in runs, written where -j 1 writes them.
    void replay(Block& block) {
        double prev = prev_;
        const std::size_t evaluated = block.out.size();  // the pool's results; later ones are the pending lines'
        std::size_t taken = 0;                           // the pool's results before this are in results_
        std::uint32_t piece = UINT32_MAX;
        for (Entry& entry : block.entries) {
            if (entry.piece != piece) {
                piece = entry.piece;
                const Piece& p = block.pieces[piece];
                if (p.kind == Piece::Kind::expression || p.number != 0) number_ = p.number - 1;
            }
            if (entry.kind == Entry::Kind::line || entry.kind == Entry::Kind::tooLong) ++number_;
            if (entry.checked && out_.failed()) {
                stopped_ = true;
                return;
            }
            if (entry.kind == Entry::Kind::line && !entry.pending && !options_.warn) {
                if (results_.size() + (entry.outEnd - taken) >= kResultBlock) {
                    results_.append(block.out, taken, entry.outEnd - taken);
                    taken = entry.outEnd;
                    writeResults();
                }
                continue;
            }
            results_.append(block.out, taken, entry.out - taken);
            taken = entry.out;
            const Piece& p = block.pieces[entry.piece];
            switch (entry.kind) {
                case Entry::Kind::flush: handOver(); break;
                case Entry::Kind::tooLong: refuseLine(p.name, number_); break;
                case Entry::Kind::failure: reportFailure(p); break;
                case Entry::Kind::line:
                    if (entry.pending) prev = evaluateLine(block, entry, prev, notes_, line_);
                    else taken = entry.outEnd;
                    emit(block, entry, p.name);
                    break;
            }
        }
        results_.append(block.out, taken, evaluated - taken);
        prev_ = block.lastKnown ? block.last : prev;
    }

    // A line's result, and with --warn its notes after it.
    void emit(const Block& block, const Entry& entry, const char* name) {
        results_.append(block.out, entry.out, entry.outEnd - entry.out);
        if (results_.size() >= kResultBlock) writeResults();
        if (!options_.warn) return;
        handOver();  // each note after its result, where both go to one place
        if (entry.errEnd == entry.err) return;
        const std::string where = place(name, number_) + ':';
        std::string notes;
        for (std::size_t at = entry.err; at < entry.errEnd;) {
            const std::size_t lf = block.err.find('\n', at) + 1;
            notes += where;
            notes.append(block.err, at, lf - at);
            at = lf;
        }
        std::fwrite(notes.data(), 1, notes.size(), stderr);
    }

    void refuseLine(const char* name, std::size_t number) {
        handOver();
        const std::string where = place(name, number);
        const std::string at = name == nullptr ? "line " + where : where;
        std::fprintf(stderr, "tolvanex-batch: %s: line too long (at most %zu characters)\n", at.c_str(), tvx::kMaxLine);
        failed_ = true;
    }

    // A FILE that could not be opened or read, or standard input that could not be read.
    void reportFailure(const Piece& piece) {
        handOver();
        const int error = static_cast<int>(piece.number);
        if (piece.name == nullptr) tvx::reportError(kTexts, kTexts.readError, error);
        else tvx::reportError(kTexts, tvx::printable(piece.name).c_str(), error);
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
    static constexpr std::size_t kBlockPieces = 4096;  // -e expressions, empty files and such in one block
    // Lines in one block, past which it goes out after the read: each line
    // keeps a record of its own until the block is taken back, so with -j N
    // blocks of short lines are cut short (with -j 1, one block is out).
    static constexpr std::size_t kBlockLines = 16384;
    const Options& options_;
    tvx::LineOutput out_;
    std::string results_;
    std::size_t blockBytes_;
    const std::size_t readBytes_;  // at most, in one read
    const std::size_t blockRoom_;
    std::size_t maxSent_;     // blocks out to be evaluated, at most
    std::size_t blocks_ = 1;  // made: the one being read, those out and the spare ones
    std::unique_ptr<Block> current_;
    std::vector<std::unique_ptr<Block>> spare_;  // taken back, for reuse
    bool linesOpen_ = false;                     // the last piece of the block being read takes lines
    std::deque<std::unique_ptr<Block>> sent_;    // out to be evaluated, in order
    static constexpr std::size_t kReadBytes = 65536;
    tvx::NoteCollector notes_;  // for the lines evaluated by the reading thread
    std::string line_;
    std::size_t number_ = 0;  // of the line replayed last, in its source
    double prev_ = 0.0;
    bool failed_ = false;
    bool stopped_ = false;  // the output failed: nothing more is read or written
    tvx::WorkPool pool_;    // last, so that its threads end before the blocks go
};

}  // namespace

int main(int argc, char** argv) {
    try {
        Options options;
        if (const int status = parseOptions(argc, argv, options); status >= 0) return status;
        tvx::LineOutput::stopAtLineEnds();
        return Batch(options).run();
    } catch (const std::bad_alloc&) {  // before the first line, or while its storage went
        tvx::reportOutOfMemory(kTexts);
        return 1;
    }
}
