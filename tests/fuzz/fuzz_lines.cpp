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
#include "tests/fuzz/line_checks.h"

namespace tvxfuzz {
namespace {

// Every note lies inside the line as typed.
struct ColumnCheck : tvx::Observer {
    std::size_t length = 0;
    bool outside = false;
    void note(const tvx::Note& n) override { outside = outside || n.column < 1 || n.column > length; }
};

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

std::string checkLine(std::string_view line, double& prev) {
    std::string arith(line);
    const double result = tvx::evalArith(&arith, prev);
    if (!sameBits(result, tvx::evalLine(line, prev))) return "the value alone differs for \"" + std::string(line) + '"';
    ColumnCheck check;
    std::string noted(line);
    check.length = noted.find('\0') == std::string::npos ? noted.size() : noted.find('\0');
    const double notedResult = tvx::evalArith(&noted, prev, &check);
    if (!sameBits(result, notedResult) || noted != arith)
        return "notes changed the result of \"" + std::string(line) + '"';
    if (check.outside) return "a note outside the line \"" + std::string(line) + '"';
    std::string normalised(line);
    tvx::normArith(&normalised);
    if (arith != normalised) return "the walk changed the normalised text of \"" + std::string(line) + '"';
    if (!normalised.ends_with(tvx::kAppendedGroup)) return "no appended group after \"" + std::string(line) + '"';
    std::string flat(line), flatNoted(line);
    const double flatResult = tvx::evalFlat(&flat, prev);
    if (flat.empty() || flat.back() != '=') return "no final \"=\" after \"" + std::string(line) + '"';
    if (!sameBits(flatResult, tvx::evalFlat(&flatNoted, prev, &check)) || flatNoted != flat || check.outside) {
        return "notes changed the flat reading of \"" + std::string(line) + '"';
    }
    prev = result;
    return {};
}

std::string checkCalculator(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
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
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string broken = checkLine(input.substr(start, std::min(end - start, tvx::kMaxLine)), prev);
        if (!broken.empty()) return broken;
        start = end + 1;
    }
    return checkCalculator(data, size);
}

}  // namespace tvxfuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!tvxfuzz::brokenInvariant(data, size).empty()) std::abort();
    return 0;
}
