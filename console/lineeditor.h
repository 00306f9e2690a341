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
    // Edits lines only when `edit` is set, input is a terminal, and the
    // program was built with the line editor; the history is then kept in
    // the history file as well. `text` gives the warnings.
    LineEditor(std::FILE* in, std::FILE* out, bool edit, const Language& text);
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    // The bytes of a line as typed, whatever they are: only a line longer
    // than kMaxLine bytes is refused.
    ReadStatus expression(std::string& line);  // kept in the session's history
    ReadStatus pauseLine();                    // read and dropped, never in the history
    std::string takeWarning();                 // why history is not saved, once
    void discardTypedAhead();                  // keys read but not yet edited, with the terminal's
    // `line` as the editor showed it on the screen (controls and bytes that
    // are no character escaped); as it is when the terminal echoes lines.
    std::string shown(const std::string& line) const;

private:
    struct Editor;
    ReadStatus read(std::string& line, std::size_t limit, bool remember);

    std::FILE* in_;
    std::unique_ptr<Editor> editor_;  // null when reading plainly
};

}  // namespace tvx
