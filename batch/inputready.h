// Whether reading a stream would give something at once, or wait for input.
#pragma once

#include <cstdio>

namespace tvx {

// True when a read of `in`'s descriptor returns without waiting: a file on
// disk, the end of a pipe, or input that has arrived. False when it may wait
// (a terminal, an empty pipe), or when that cannot be told.
bool inputReady(std::FILE* in);

}  // namespace tvx
