// Where the calculator's lines come from: the line editor (arrow keys, Home and
// End, history of the session) when a person types at a terminal, plain
// reading otherwise.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "console/linereader.h"

namespace tvx {

class LineInput {
public:
    // Edits lines only when `edit` is set and the program was built with libedit.
    LineInput(std::FILE* in, std::FILE* out, bool edit);
    ~LineInput();
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;

    ReadStatus expression(std::string& line);  // kept in the session's history
    ReadStatus pauseLine();                     // read and dropped, never in the history

private:
    struct Editor;
    ReadStatus read(std::string& line, std::size_t limit, bool remember);

    std::FILE* in_;
    std::unique_ptr<Editor> editor_;  // null when reading plainly
};

}  // namespace tvx
