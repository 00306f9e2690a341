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
                if (entry.pending) prev = evaluateLine(block, entry, prev, options_, notes_, line_);
                else taken = entry.outEnd;
                emit(block, entry, p.name);
                break;
        }
    }
    results_.append(block.out, taken, evaluated - taken);
    prev_ = block.lastKnown ? block.last : prev;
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
void Replay::emit(const Block& block, const Entry& entry, const char* name) {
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

void Replay::refuseLine(const char* name, std::size_t number) {
    handOver();
    const std::string where = place(name, number);
    const std::string at = name == nullptr ? "line " + where : where;
    std::fprintf(stderr, kBatchTexts.lineTooLong, at.c_str(), kMaxLine);
    failed_ = true;
}

// A FILE that could not be opened or read, or standard input that could not be read.
void Replay::reportFailure(const Piece& piece) {
    const Language& texts = kBatchTexts.common;
    handOver();
    const int error = static_cast<int>(piece.number);
    if (piece.name == nullptr) reportError(texts, texts.readError, error);
    else reportError(texts, printable(piece.name).c_str(), error);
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
