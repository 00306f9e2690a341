// tolvanex-batch's command line: what it asks for, and the sizes of the
// blocks it reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "strings/numbers.h"

namespace tvx::batch {

inline constexpr int kMaxJobs = 1024;
inline constexpr std::size_t kOneJobBlock = 65536;  // the characters of lines in a block with -j 1

struct Options {
    bool showText = false;  // -t
    bool flat = false;
    bool warn = false;
    int digits = kShortest;
    int jobs = 1;
    std::size_t blockBytes = 0;  // the characters of lines in a block that one thread evaluates
    std::vector<std::string> expressions;
    std::vector<std::string> files;
};

// Parses the arguments into `options`; returns an exit status when the
// program is to stop (after --help, --version or a message), -1 otherwise.
int parseOptions(int argc, char** argv, Options& options);

}  // namespace tvx::batch
