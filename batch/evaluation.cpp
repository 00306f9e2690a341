/*
 * Turns the parts of a block into outcomes: lines yield result lines and notes appended to out and
 * err, while steps and lines too long yield records that keep their place in the order.
 * evaluateBlock wraps evaluateAll, which passes each line and step through one lambda, and that
 * calls evaluateLine unless the line must wait for res. Outcomes hold offsets, not pointers, so
 * out and err may move as they grow.
 */
#include "batch/evaluation.h"

#include <new>
#include <string_view>

#include "console/linereader.h"
#include "evaluator/evaluator.h"
#include "strings/language.h"
#include "strings/numbers.h"
#include "strings/utf8.h"

namespace tvx::batch {
namespace {

void evaluateAll(Block& block, const Options& options) {
    // A record for each run of lines, each line with notes and each step (a
    // last line without its LF ends a part), at most.
    block.outcomes.reserve(block.lines + block.parts.size());
    NoteCollector notes;
    std::string line;
    bool known = false;
    double prev = 0.0;  // read by no line until it is known
    // Each outcome starts with an empty range at the end of out, even a step or a pending line, so
    // the last outcome's outEnd marks where finished output ends; evaluateBlock relies on that
    // after a failure.
    const auto enter = [&](Outcome outcome) {
        outcome.out = outcome.outEnd = block.out.size();
        if (outcome.kind == Outcome::Kind::line) {
            const std::string_view text = block.textOf(outcome.text, outcome.textEnd);
            if (!known && mayReadRes(text)) {
                outcome.pending = true;
            } else {
                // Once one line is evaluated, known stays true, so pending lines can only come
                // before it. That first line cannot read res, so the 0.0 in prev does not matter.
                prev = evaluateLine(block, outcome, prev, options, notes, line);
                known = true;
                if (outcome.errEnd == outcome.err) {  // its result alone, which goes on the run before it where it may
                    if (!block.outcomes.empty()) {
                        Outcome& run = block.outcomes.back();
                        if (run.kind == Outcome::Kind::results && run.part == outcome.part && outcome.checked) {
                            run.outEnd = outcome.outEnd;
                            ++run.lines;
                            return;
                        }
                    }
                    outcome.kind = Outcome::Kind::results;
                }
            }
        }
        block.outcomes.push_back(outcome);
    };
    for (std::uint32_t i = 0; i < block.parts.size(); ++i) {
        const ReadPart& part = block.parts[i];
        switch (part.kind) {
            case ReadPart::Kind::flush: enter({Outcome::Kind::flush, part.checked, false, i}); break;
            case ReadPart::Kind::failure: enter({Outcome::Kind::failure, part.checked, false, i}); break;
            case ReadPart::Kind::expression:
                enter({part.tooLong ? Outcome::Kind::tooLong : Outcome::Kind::line, part.checked, false, i, part.begin,
                       part.end});
                break;
            case ReadPart::Kind::lines: {
                std::string_view rest = block.textOf(part.begin, part.end);
                std::string_view text;
                for (bool first = true;; first = false) {
                    const ReadStatus status = nextLine(rest, kMaxLine, text);
                    if (status == ReadStatus::end) break;
                    const std::size_t at = static_cast<std::size_t>(text.data() - block.text.get());
                    enter({status == ReadStatus::line ? Outcome::Kind::line : Outcome::Kind::tooLong,
                           first ? part.checked : true, false, i, at, at + text.size()});
                }
                break;
            }
        }
    }
    // Reached only when every part was gone through; pending lines alone leave lastKnown false.
    block.lastKnown = known;
    block.last = prev;
}

}  // namespace

void evaluateBlock(Block& block, const Options& options) {
    try {
        evaluateAll(block, options);
    } catch (const std::bad_alloc&) {
        // Drops what the failing line had begun: with 4 characters recorded and 1 more written,
        // out shrinks from 5 to 4, which needs no new memory.
        block.out.resize(block.outcomes.empty() ? 0 : block.outcomes.back().outEnd);
        throw;
    }
}

double evaluateLine(Block& block, Outcome& outcome, double prev, const Options& options, NoteCollector& notes,
                    std::string& line) {
    const std::string_view text = block.textOf(outcome.text, outcome.textEnd);
    Observer* observer = options.warn ? &notes : nullptr;
    double value;
    // The rewritten text that -t shows goes to `line`, whose storage is kept
    // from line to line; so do the readings with notes or flat, which rewrite
    // a copy of the line in any case.
    if (options.flat || options.showText || observer != nullptr) {
        value = options.flat ? evalFlat(text, prev, line, observer) : evalArith(text, prev, line, observer);
    } else {
        value = evalLine(text, prev);
    }
    outcome.out = block.out.size();
    char buffer[kNumberRoom];
    block.out += formatNumber(value, options.digits, buffer);
    if (options.showText) {
        block.out += '\t';
        block.out += line;
    }
    block.out += '\n';
    outcome.outEnd = block.out.size();
    // Without an observer err and errEnd keep their equal defaults, and without notes they end
    // equal too, which is how evaluateAll tells a result alone.
    if (observer != nullptr) {
        outcome.err = block.err.size();
        CharacterColumns columns(text);
        for (const Note& note : notes.take()) {
            block.err += std::to_string(columns.of(note.column));
            block.err += ": ";
            block.err += describe(note, kEnglish.notes);
            block.err += '\n';
        }
        outcome.errEnd = block.err.size();
    }
    return value;
}

}  // namespace tvx::batch
