// Where the calculator's lines come from: the line editor (arrow keys, Home and
// End, history kept across sessions, Ctrl-R search) when a person types at a
// terminal, plain reading otherwise.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "console/linereader.h"
#include "strings/language.h"

namespace tvx {

class LineEditor {
public:
    // Edits lines only when `edit` is set and the program was built with
    // libedit; the history is then kept in the history file as well.
    // `text` gives the warnings.
    LineEditor(std::FILE* in, std::FILE* out, bool edit, const Language& text);
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    ReadStatus expression(std::string& line);  // kept in the session's history
    ReadStatus pauseLine();                    // read and dropped, never in the history
    std::string takeWarning();                 // why history is not saved, once
    void discardTypedAhead();                  // keys read but not yet edited, with the terminal's

private:
    struct Editor;
    ReadStatus read(std::string& line, std::size_t limit, bool remember);

    std::FILE* in_;
    std::unique_ptr<Editor> editor_;  // null when reading plainly
};

}  // namespace tvx
