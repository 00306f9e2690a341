// Fuzz entry: arbitrary bytes as lines for the evaluator's functions, and as
// the whole input of the calculator's loop. A broken invariant aborts.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/calculator.h"
#include "console/linereader.h"
#include "evaluator/evaluator.h"
#include "evaluator/normarith.h"
#include "strings/language.h"
#include "strings/notes.h"
#include "strings/printable.h"
#include "tests/fuzz/line_checks.h"

namespace tvxfuzz {
namespace {

// Every note lies inside the line as typed and quotes the bytes of its
// columns; told in either language, it holds no byte that a terminal could
// take as a command.
struct ColumnCheck : tvx::Observer {
    // A view, so the bytes it points at must outlive every call that is given this observer.
    std::string_view line;
    // Holds the first failure only; empty means that no note has broken a rule so far.
    std::string broken;
    void note(const tvx::Note& n) override {
        if (!broken.empty()) return;
        // Columns count from 1 and endColumn is one past the last byte: in "2+3" a note on the "3"
        // has columns 3 and 4, and 4 is size + 1, the largest end allowed. This test must come
        // before the substr below, which throws when it starts beyond the line.
        if (n.column < 1 || n.endColumn <= n.column || n.endColumn > line.size() + 1) {
            broken = "a note outside the line";
        } else if (n.text != line.substr(n.column - 1, n.endColumn - n.column)) {
            broken = "a note that quotes other than what was typed";
        } else if (n.kind == tvx::NoteKind::partlyRead && (n.readLength == 0 || n.readLength >= n.text.size())) {
            broken = "a part read that is not part of the quote";
        }
        // Runs even when a column test has just failed, so both languages are still told; the
        // earlier message is kept.
        for (const tvx::Language* language : {&tvx::kEnglish, &tvx::kPortuguese}) {
            const std::string told = tvx::describe(n, language->notes);
            if (broken.empty() && tvx::printable(told) != told) broken = "a note with a raw control byte";
        }
    }
};

// Compares bits, so 0.0 and -0.0 differ, while two NaNs match whatever their payloads.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

std::string checkLine(std::string_view line, double& prev) {
    std::string arith(line);
    // The text goes in as a temporary copy because arith is passed as well, and what the call
    // leaves in it is compared below.
    const double result = tvx::evalArith(std::string(arith), prev, arith);
    if (!sameBits(result, tvx::evalLine(line, prev))) return "the value alone differs for \"" + std::string(line) + '"';
    ColumnCheck check;
    check.line = line;
    std::string noted(line);
    const double notedResult = tvx::evalArith(std::string(noted), prev, noted, &check);
    if (!sameBits(result, notedResult) || noted != arith)
        return "notes changed the result of \"" + std::string(line) + '"';
    if (!check.broken.empty()) return check.broken + " \"" + std::string(line) + '"';
    std::string normalised(line);
    tvx::normArith(&normalised);
    if (arith != normalised) return "the walk changed the normalised text of \"" + std::string(line) + '"';
    if (!normalised.ends_with(tvx::kAppendedGroup)) return "no appended group after \"" + std::string(line) + '"';
    std::string flat(line), flatNoted(line);
    const double flatResult = tvx::evalFlat(std::string(flat), prev, flat);
    if (flat.empty() || flat.back() != '=') return "no final \"=\" after \"" + std::string(line) + '"';
    // check is reused: its broken is empty here, or the function would have returned above, so a
    // text found now comes from the flat reading.
    if (!sameBits(flatResult, tvx::evalFlat(std::string(flatNoted), prev, flatNoted, &check)) || flatNoted != flat ||
        !check.broken.empty()) {
        return "notes changed the flat reading of \"" + std::string(line) + '"';
    }
    // Set last, so every evaluation above starts from the same previous value; the next line gets
    // this result, not the flat one.
    prev = result;
    return {};
}

std::string checkCalculator(const std::uint8_t* data, std::size_t size) {
    // fmemopen may refuse a size of zero, so empty input passes without a run.
    if (size == 0) return {};
    // The cast is sound because mode "r" only reads the buffer.
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    std::FILE* out = std::fopen("/dev/null", "w");
    std::string broken;
    if (in == nullptr || out == nullptr) {
        broken = "cannot open the calculator's streams";
    } else {
        if (tvx::runCalculator(in, out, tvx::kEnglish) != 0) broken = "the calculator failed";
        out = nullptr;  // closed by the calculator
    }
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) std::fclose(out);
    return broken;
}

}  // namespace

std::string brokenInvariant(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    double prev = 0.0;
    // With <=, the empty line after a final newline is checked too: "2\n" gives "2" at 0, then ""
    // at 2, and start becomes 3. Empty input gives one empty line.
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        // Bytes past kMaxLine are skipped, not checked as another line, since start moves on from
        // the uncut end.
        std::string broken = checkLine(input.substr(start, std::min(end - start, tvx::kMaxLine)), prev);
        if (!broken.empty()) return broken;
        start = end + 1;
    }
    return checkCalculator(data, size);
}

}  // namespace tvxfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The abort is what libFuzzer records as a crash; the text only matters here for being empty
    // or not.
    if (!tvxfuzz::brokenInvariant(data, size).empty()) std::abort();
    return 0;
}
