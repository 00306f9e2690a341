#include "batch/evaluation.h"

#include <new>
#include <string_view>

#include "console/linereader.h"
#include "evaluator/evaluator.h"
#include "strings/language.h"
#include "strings/numbers.h"

namespace tvx::batch {
namespace {

void evaluateAll(Block& block, const Options& options) {
    // A record for each line and each step (a last line without its LF ends a piece).
    block.entries.reserve(block.lines + block.pieces.size());
    NoteCollector notes;
    std::string line;
    bool known = false;
    double prev = 0.0;  // read by no line until it is known
    const auto enter = [&](Entry entry) {
        entry.out = entry.outEnd = block.out.size();
        if (entry.kind == Entry::Kind::line) {
            const std::string_view text = block.textOf(entry.text, entry.textEnd);
            if (!known && mayReadRes(text)) {
                entry.pending = true;
            } else {
                prev = evaluateLine(block, entry, prev, options, notes, line);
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
                enter({piece.tooLong ? Entry::Kind::tooLong : Entry::Kind::line, piece.checked, false, i, piece.begin,
                       piece.end});
                break;
            case Piece::Kind::lines: {
                std::string_view rest = block.textOf(piece.begin, piece.end);
                std::string_view text;
                for (bool first = true;; first = false) {
                    const ReadStatus status = nextLine(rest, kMaxLine, text);
                    if (status == ReadStatus::end) break;
                    const std::size_t at = static_cast<std::size_t>(text.data() - block.text.get());
                    enter({status == ReadStatus::line ? Entry::Kind::line : Entry::Kind::tooLong,
                           first ? piece.checked : true, false, i, at, at + text.size()});
                }
                break;
            }
        }
    }
    block.lastKnown = known;
    block.last = prev;
}

}  // namespace

void evaluateBlock(Block& block, const Options& options) {
    try {
        evaluateAll(block, options);
    } catch (const std::bad_alloc&) {
        block.out.resize(block.entries.empty() ? 0 : block.entries.back().outEnd);
        throw;
    }
}

double evaluateLine(Block& block, Entry& entry, double prev, const Options& options, NoteCollector& notes,
                    std::string& line) {
    const std::string_view text = block.textOf(entry.text, entry.textEnd);
    Observer* observer = options.warn ? &notes : nullptr;
    double value;
    // Only the rewritten text that -t shows needs evalArith's rewriting.
    if (options.flat || options.showText || observer != nullptr) {
        line.assign(text);
        value = options.flat ? evalFlat(&line, prev, observer) : evalArith(&line, prev, observer);
    } else {
        value = evalLine(text, prev);
    }
    entry.out = block.out.size();
    char buffer[kNumberRoom];
    block.out += formatNumber(value, options.digits, buffer);
    if (options.showText) {
        block.out += '\t';
        block.out += line;
    }
    block.out += '\n';
    entry.outEnd = block.out.size();
    if (observer != nullptr) {
        entry.err = block.err.size();
        for (const Note& note : notes.take()) {
            block.err += std::to_string(note.column);
            block.err += ": ";
            block.err += describe(note, kEnglish.notes);
            block.err += '\n';
        }
        entry.errEnd = block.err.size();
    }
    return value;
}

}  // namespace tvx::batch
