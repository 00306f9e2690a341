// tolvanex-batch: the calculator's evaluator for scripts. One expression per
// line on standard input, one result per line on standard output.
#include <new>

#include "batch/blockreader.h"
#include "batch/lineoutput.h"
#include "batch/options.h"
#include "batch/pipeline.h"
#include "console/output.h"
#include "strings/batch.h"

namespace {

// Evaluates the lines of every source in turn, carrying res across them:
// the reading thread cuts them into blocks, the pipeline has them evaluated
// and replays them in order.
int run(const tvx::batch::Options& options) {
    tvx::batch::Pipeline pipeline(options);
    tvx::batch::BlockReader reader(options, pipeline);
    bool outOfMemory = false;
    try {
        reader.readAll();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    return pipeline.finish(outOfMemory);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        tvx::batch::Options options;
        if (const int status = tvx::batch::parseOptions(argc, argv, options); status >= 0) return status;
        tvx::LineOutput::stopAtLineEnds();
        return run(options);
    } catch (const std::bad_alloc&) {  // before the first line, or while its storage went
        tvx::reportOutOfMemory(tvx::kBatchTexts.common);
        return 1;
    }
}
