// The texts of tolvanex-batch, which speaks English alone.
#pragma once

#include "strings/language.h"

namespace tvx {

struct BatchTexts {
    // The messages it shares with the consoles, under its own name, and its --help.
    Language common;
    const char* badJobs;      // printf format: the most jobs allowed (an int), the argument given
    const char* lineTooLong;  // printf format: where the line is, the longest line allowed (a size_t)
};

extern const BatchTexts kBatchTexts;

}  // namespace tvx
