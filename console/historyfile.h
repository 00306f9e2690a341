// The history of expressions kept across sessions in a file: read at start,
// one line added at once for every expression entered, never more than
// kHistoryEntries. Bad history never stops the calculator: it says so once
// and goes on with history in memory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "strings/language.h"

namespace tvx {

inline constexpr std::size_t kHistoryEntries = 1000;

class HistoryFile {
public:
    // The file TOLVANEX_HISTORY names (none when it is set and empty), else
    // $XDG_STATE_HOME/tolvanex/history, else ~/.local/state/tolvanex/history.
    static std::string defaultPath();

    // `path` empty: history in memory only. The warnings are in `language`.
    HistoryFile(std::string path, const Language& language);

    // The last kHistoryEntries entries, oldest first. A file that cannot be
    // read whole, or holds lines that are no expressions, is left as it is.
    std::vector<std::string> load();

    // Adds one entry to the file, under a lock, so that sessions running at
    // once keep each other's lines.
    void add(const std::string& entry);

    // The one line that says why history is no longer saved, once, to be
    // shown where the person sees it; empty otherwise.
    std::string takeWarning();

    // The largest file that can hold kHistoryEntries entries; a larger one is
    // read from its end only.
    static constexpr std::size_t kLargestFile = kHistoryEntries * 2000;

private:
    void giveUp(int error);
    void giveUp(const char* reason);
    bool prepareFolder();
    bool rewriteWith(const std::vector<std::string>& entries, const std::string& entry);

    std::string path_;
    std::string folder_;
    const Language& text_;
    bool saving_ = false;
    std::string warning_;
};

}  // namespace tvx
