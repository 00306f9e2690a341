#include "batch/options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/options.h"
#include "strings/batch.h"
#include "strings/printable.h"

namespace tvx::batch {
namespace {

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

}  // namespace

int parseOptions(int argc, char** argv, Options& options) {
    const Language& texts = kBatchTexts.common;
    enum { kFlat = 1, kHelp, kVersion, kDigits };
    const option longOptions[] = {
        {"expression", required_argument, nullptr, 'e'}, {"warn", no_argument, nullptr, 'w'},
        {"flat", no_argument, nullptr, kFlat},           {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},     {"digits", required_argument, nullptr, kDigits},
        {"jobs", required_argument, nullptr, 'j'},       {nullptr, 0, nullptr, 0}};
    for (int c; (c = nextOption(argc, argv, ":e:j:tw", longOptions, texts)) != -1;) {
        switch (c) {
            case 'e': addLines(optarg, options.expressions); break;
            case 't': options.showText = true; break;
            case 'w': options.warn = true; break;
            case kFlat: options.flat = true; break;
            case kDigits:
                if (!readDigits(optarg, options.digits, texts)) return 2;
                break;
            case 'j':
                if (!readWholeNumber(optarg, 1, kMaxJobs, options.jobs)) {
                    std::fprintf(stderr, kBatchTexts.badJobs, kMaxJobs, printable(optarg).c_str());
                    return 2;
                }
                break;
            case kHelp: std::fputs(texts.usage, stdout); return closeStandardOutput(texts) ? 0 : 1;
            case kVersion:
                std::printf("%s (Tolvanex) %s\n", texts.program, TVX_VERSION);
                return closeStandardOutput(texts) ? 0 : 1;
            default: return 2;
        }
    }
    for (int i = optind; i < argc; ++i) options.files.emplace_back(argv[i]);
    // For tests: blocks of another size, down to a line each.
    if (const char* bytes = std::getenv("TOLVANEX_BATCH_BLOCK_BYTES")) {
        int n = 0;
        if (readWholeNumber(bytes, 1, 1 << 24, n)) options.blockBytes = static_cast<std::size_t>(n);
    }
    // Each handover of a block is a chance for a thread to go idle, so threads
    // take larger blocks, up to 256 KiB, while the lines of the blocks out
    // (twice as many as threads) stay within about 8 MiB. Each line out also
    // takes an Outcome and its result, some 60 bytes: kBlockLines bounds that.
    if (options.blockBytes == 0) {
        const std::size_t share = (std::size_t{4} << 20) / static_cast<std::size_t>(options.jobs);
        options.blockBytes = options.jobs > 1 ? std::clamp<std::size_t>(share, kOneJobBlock, 262144) : kOneJobBlock;
    }
    return -1;
}

}  // namespace tvx::batch
