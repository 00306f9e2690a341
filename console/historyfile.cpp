#include "console/historyfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>

#include "console/linereader.h"

namespace tvx {
namespace {

// A line that the calculator could have kept: not too long, no control bytes.
bool isEntry(const std::string& line) {
    if (line.empty() || line.size() > kMaxLine) return false;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct Contents {
    std::deque<std::string> entries;  // the last kHistoryEntries
    std::size_t total = 0;            // entries in the file
    bool junk = false;                // a line that is no entry
    bool cut = false;                 // only the end of a larger file was read
};

// Reads the entries of an open history file; false (errno set) if it cannot be read.
bool readEntries(int fd, Contents& c) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const auto size = static_cast<std::size_t>(st.st_size);
    if (S_ISREG(st.st_mode) && size > HistoryFile::kLargestFile) {
        c.cut = true;
        if (::lseek(fd, static_cast<off_t>(size - HistoryFile::kLargestFile), SEEK_SET) < 0) return false;
    }
    const int copy = ::dup(fd);
    std::FILE* in = copy >= 0 ? ::fdopen(copy, "r") : nullptr;
    if (in == nullptr) return false;
    std::string line;
    bool first = true;
    for (;;) {
        const ReadStatus status = readLine(in, line, kMaxLine);
        if (status == ReadStatus::end) break;
        if (status == ReadStatus::error) {
            const int error = errno;
            std::fclose(in);
            errno = error;
            return false;
        }
        const bool partial = first && c.cut;  // a line cut by the seek
        first = false;
        if (partial) continue;
        if (status == ReadStatus::tooLong || !isEntry(line)) {
            c.junk = true;
            continue;
        }
        c.entries.push_back(line);
        if (c.entries.size() > kHistoryEntries) c.entries.pop_front();
        ++c.total;
    }
    std::fclose(in);
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates `folder` and its missing parents with mode 0700.
bool makeFolders(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) || (errno = ENOTDIR, false);
    if (errno != ENOENT) return false;
    const std::string parent = folderOf(folder);
    if (parent != folder && !makeFolders(parent)) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string HistoryFile::defaultPath() {
    if (const char* named = std::getenv("TOLVANEX_HISTORY")) return named;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && *state != '\0') return std::string(state) + "/tolvanex/history";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    return std::string(home) + "/.local/state/tolvanex/history";
}

HistoryFile::HistoryFile(std::string path, const Language& language)
    : path_(std::move(path)), folder_(folderOf(path_)), text_(language), saving_(!path_.empty()) {}

void HistoryFile::giveUp(int error) { giveUp(errorWords(error, text_)); }

void HistoryFile::giveUp(const char* reason) {
    if (!saving_) return;
    saving_ = false;
    warning_ = std::string(text_.program) + ": " + text_.historyNotSaved + ": " + reason + '\n';
}

std::string HistoryFile::takeWarning() { return std::exchange(warning_, {}); }

std::vector<std::string> HistoryFile::load() {
    if (!saving_) return {};
    const Fd file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        if (errno != ENOENT) giveUp(errno);
        return {};
    }
    const Fd lock(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.fd >= 0) ::flock(lock.fd, LOCK_SH);  // no line half written by another session
    Contents c;
    if (!readEntries(file.fd, c)) {
        giveUp(errno);
        return {};
    }
    if (c.junk) giveUp(text_.historyHasOtherLines);
    else if (c.cut) giveUp(text_.historyTooLarge);
    return {c.entries.begin(), c.entries.end()};
}

bool HistoryFile::prepareFolder() {
    if (makeFolders(folder_)) return true;
    giveUp(errno);
    return false;
}

void HistoryFile::add(const std::string& entry) {
    if (!saving_ || !isEntry(entry) || !prepareFolder()) return;
    // The folder is the lock: the file itself is replaced when it is cut short.
    const Fd lock(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.fd < 0 || ::flock(lock.fd, LOCK_EX) != 0) return giveUp(errno);
    const Fd file(::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (file.fd < 0) return giveUp(errno);
    Contents c;
    if (!readEntries(file.fd, c)) return giveUp(errno);
    if (c.junk || c.cut) return giveUp(text_.historyHasOtherLines);
    if (c.total + 1 > kHistoryEntries) {
        if (!rewriteWith({c.entries.begin(), c.entries.end()}, entry)) giveUp(errno);
        return;
    }
    // One write of the whole line, at the end; on disk before the next prompt.
    if (!writeAll(file.fd, entry + '\n') || ::fdatasync(file.fd) != 0) giveUp(errno);
}

// The last kHistoryEntries - 1 entries and the new one, written to a file
// beside the old one and renamed over it: the old file is never cut in place.
bool HistoryFile::rewriteWith(const std::vector<std::string>& entries, const std::string& entry) {
    std::string temporary = path_ + ".XXXXXX";
    const Fd out(::mkstemp(temporary.data()));
    if (out.fd < 0) return false;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0) ::fchmod(out.fd, st.st_mode & 07777);
    std::string text;
    for (std::size_t i = entries.size() + 1 > kHistoryEntries ? entries.size() + 1 - kHistoryEntries : 0;
         i < entries.size(); ++i) {
        text += entries[i] + '\n';
    }
    text += entry + '\n';
    if (!writeAll(out.fd, text) || ::fsync(out.fd) != 0 || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    return true;
}

}  // namespace tvx
