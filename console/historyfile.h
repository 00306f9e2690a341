// The history of expressions kept across sessions in a file: read at start,
// one line added at once for every expression entered, never more than
// kHistoryEntries. Bad history never stops the calculator: it says so once
// and goes on with history in memory.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "strings/language.h"

struct stat;

namespace tvx {

class OwnedPath;

inline constexpr std::size_t kHistoryEntries = 1000;

class HistoryFile {
public:
    // The file TOLVANEX_HISTORY names (none when it is empty or /dev/null),
    // else $XDG_STATE_HOME/tolvanex/history when XDG_STATE_HOME is an absolute
    // path, else $HOME/.local/state/tolvanex/history. A relative
    // XDG_STATE_HOME is passed over; a relative TOLVANEX_HISTORY or HOME, or
    // no HOME, keeps history in memory, and the first warning says so.
    static HistoryFile fromEnvironment(const Language& text);

    // `path` empty: history in memory only, silently.
    HistoryFile(std::string path, const Language& text);

    // The last kHistoryEntries entries, oldest first. A file that cannot be
    // read whole, or holds lines longer than an expression, is left as it is.
    std::vector<std::string> load();

    // Adds one entry to the file, under a lock, so that sessions running at
    // once keep each other's lines. It lands whole or not at all.
    void add(const std::string& entry);

    // The lines that say why history is no longer saved, or that an entry
    // was left out of the file, each once, to be shown where the person sees
    // them; empty otherwise.
    std::string takeWarning();

    // The largest file that can hold kHistoryEntries entries; a larger one is
    // read from its end only.
    static constexpr std::size_t kLargestFile = kHistoryEntries * 2000;

    // How long an entry waits for another session's lock before it is left
    // out of the file (it stays in the session's history).
    static constexpr std::chrono::milliseconds kLockWait{250};

private:
    void giveUp(int error);
    void giveUp(const char* format, const std::string& detail = {});
    void giveUpSaying(const std::string& line);
    std::string message(const char* format, const std::string& detail = {}) const;
    bool usable(const OwnedPath& place);
    bool isHistory(const OwnedPath& place, const struct stat& st);
    int lock(const OwnedPath& place, bool exclusive, std::string& refused);
    void removeLeftovers(const OwnedPath& place);

    std::string path_;
    const Language* text_;
    bool saving_ = false;
    bool toldLocked_ = false;
    bool swept_ = false;  // leftovers of killed sessions looked for
    bool toldLeftAlone_ = false;
    std::string warning_;
};

}  // namespace tvx
