#include "batch/replay.h"

#include <cstdint>
#include <cstdio>

#include "batch/evaluation.h"
#include "console/linereader.h"
#include "console/output.h"
#include "strings/batch.h"
#include "strings/printable.h"

namespace tvx::batch {
namespace {

std::string place(const char* name, std::size_t number) {
    return name == nullptr ? std::to_string(number) : printable(name) + ':' + std::to_string(number);
}

}  // namespace

Replay::Replay(const Options& options) : options_(options), out_(fileno(stdout)) {}

void Replay::replay(Block& block) {
    double prev = prev_;
    const std::size_t evaluated = block.out.size();  // the pool's results; later ones are the pending lines'
    std::size_t taken = 0;                           // the pool's results before this are in results_ or written
    std::uint32_t part = UINT32_MAX;
    for (Outcome& outcome : block.outcomes) {
        if (outcome.part != part) {
            part = outcome.part;
            const ReadPart& p = block.parts[part];
            if (p.kind == ReadPart::Kind::expression || p.number != 0) number_ = p.number - 1;
        }
        if (outcome.kind == Outcome::Kind::line || outcome.kind == Outcome::Kind::tooLong) ++number_;
        if (outcome.checked && out_.failed()) {
            stopped_ = true;
            return;
        }
        if (outcome.kind == Outcome::Kind::results) {
            number_ += outcome.lines;
            if (!takeRun(block, outcome, taken)) {
                stopped_ = true;
                return;
            }
            continue;
        }
        results_.append(block.out, taken, outcome.out - taken);
        taken = outcome.out;
        const ReadPart& p = block.parts[outcome.part];
        switch (outcome.kind) {
            case Outcome::Kind::results: break;
            case Outcome::Kind::flush: handOver(); break;
            case Outcome::Kind::tooLong: refuseLine(p.name, number_); break;
            case Outcome::Kind::failure: reportFailure(p); break;
            case Outcome::Kind::line:
                if (outcome.pending) prev = evaluateLine(block, outcome, prev, options_, notes_, line_);
                else taken = outcome.outEnd;
                emit(block, outcome, p.name);
                break;
        }
    }
    results_.append(block.out, taken, evaluated - taken);
    prev_ = block.lastKnown ? block.last : prev;
}

// The results of a run of lines from `taken`, written where -j 1 writes
// them: after the line whose result brings those waiting to kResultBlock
// bytes. -j 1 asks before each line of the run but its first whether the
// output has failed, and stops there; so does this. False once stopped.
bool Replay::takeRun(const Block& block, const Outcome& run, std::size_t& taken) {
    const bool failed = out_.failed();  // before the first line, which goes on all the same
    const std::size_t end = failed ? block.out.find('\n', run.out) + 1 : run.outEnd;
    while (results_.size() + (end - taken) >= kResultBlock) {
        const std::size_t through = block.out.find('\n', taken + (kResultBlock - results_.size()) - 1) + 1;
        if (results_.empty()) {
            out_.write(std::string_view(block.out).substr(taken, through - taken));
        } else {
            results_.append(block.out, taken, through - taken);
            writeResults();
        }
        taken = through;
        if (taken != run.outEnd && out_.failed()) return false;
    }
    return end == run.outEnd;
}

int Replay::finish(bool outOfMemory) {
    const Language& texts = kBatchTexts.common;
    writeResults();
    out_.close();
    if (out_.failed()) reportError(texts, texts.writeError, out_.error());
    if (outOfMemory) reportOutOfMemory(texts);
    return out_.failed() || failed_ || outOfMemory || !standardErrorIntact() ? 1 : 0;
}

// A line's result, and with --warn its notes after it.
void Replay::emit(const Block& block, const Outcome& outcome, const char* name) {
    results_.append(block.out, outcome.out, outcome.outEnd - outcome.out);
    if (results_.size() >= kResultBlock) writeResults();
    if (outcome.errEnd == outcome.err) return;
    handOver();  // each note after its result, where both go to one place
    const std::string where = place(name, number_) + ':';
    std::string notes;
    for (std::size_t at = outcome.err; at < outcome.errEnd;) {
        const std::size_t lf = block.err.find('\n', at) + 1;
        notes += where;
        notes.append(block.err, at, lf - at);
        at = lf;
    }
    std::fwrite(notes.data(), 1, notes.size(), stderr);
}

void Replay::refuseLine(const char* name, std::size_t number) {
    handOver();
    const std::string where = place(name, number);
    std::fprintf(stderr, kBatchTexts.lineTooLong, where.c_str(), kMaxLine);
    failed_ = true;
}

// A FILE that could not be opened or read, or standard input that could not be read.
void Replay::reportFailure(const ReadPart& part) {
    const Language& texts = kBatchTexts.common;
    handOver();
    const int error = static_cast<int>(part.number);
    if (part.name == nullptr) reportError(texts, texts.readError, error);
    else reportError(texts, printable(part.name).c_str(), error);
    failed_ = true;
}

// Results wait here and go out a block at a time, and all of them before
// the program waits for input or writes to standard error.
void Replay::handOver() {
    writeResults();
    out_.flush();
}

void Replay::writeResults() {
    if (!results_.empty()) out_.write(results_);
    results_.clear();
}

}  // namespace tvx::batch
