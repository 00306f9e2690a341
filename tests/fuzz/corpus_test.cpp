// Every seed and every input the fuzzer ever found, checked as the fuzz entry checks them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/line_checks.h"

namespace {

// Looks at the folder's top level only and in no fixed order; a folder that cannot be opened
// throws, so its test fails rather than skips.
std::vector<std::filesystem::path> inputsIn(const char* folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
    }
    return files;
}

void runAll(const char* folder) {
    const auto files = inputsIn(folder);
    // The skip macro returns from this function, which must therefore stay void.
    if (files.empty()) GTEST_SKIP() << "nothing in " << folder;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.string());
        EXPECT_EQ(tvxfuzz::brokenInvariant(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "");
    }
}

// TVX_FUZZ_DIR must expand to a string literal, since it is joined to the subfolder at compile
// time.
TEST(FuzzCorpus, SeedsRunClean) { runAll(TVX_FUZZ_DIR "/corpus"); }

TEST(FuzzCorpus, FindingsRunClean) { runAll(TVX_FUZZ_DIR "/findings"); }

}  // namespace
