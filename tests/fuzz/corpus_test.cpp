// Every seed and every input the fuzzer ever found, run through the fuzz entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsIn(const char* folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() != ".md") files.push_back(entry.path());
    }
    return files;
}

void runAll(const char* folder) {
    const auto files = inputsIn(folder);
    if (files.empty()) GTEST_SKIP() << "nothing in " << folder;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.string());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

TEST(FuzzCorpus, SeedsRunClean) { runAll(TVX_FUZZ_DIR "/corpus"); }

TEST(FuzzCorpus, FindingsRunClean) { runAll(TVX_FUZZ_DIR "/findings"); }

}  // namespace
