#include "console/historyfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "console/linereader.h"
#include "console/ownedpath.h"
#include "strings/printable.h"

namespace tvx {
namespace {

// A line that the calculator could have kept, whatever its bytes: not too
// long, and one line of the file as it was typed (no LF, no CR at its end,
// which the file's line ending would take).
bool isEntry(const std::string& line) {
    return !line.empty() && line.size() <= kMaxLine && line.find('\n') == std::string::npos && line.back() != '\r';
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
        if (n == 0) errno = EIO;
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

// Reads the entries of an open history file; false (errno set) if it cannot
// be read. A last line without its newline is an entry like any other.
bool readEntries(int fd, Contents& c) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > HistoryFile::kLargestFile) {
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

// The device that says "no file", as TOLVANEX_HISTORY=/dev/null or a link to it.
bool isDevNull(const struct stat& st) {
    struct stat null {};
    return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev;
}

// Beside the history file: the lock that sessions take in turn.
std::string lockName(const OwnedPath& place) { return place.name() + ".lock"; }

// The path of `name` in the history file's folder, as messages show it.
std::string besideFile(const OwnedPath& place, const std::string& name) {
    const std::string& file = place.where();
    return file.substr(0, file.size() - place.name().size()) + name;
}

// While the file is cut to its last entries, the new file has a name for a
// moment: the history's name, ".tolvanex-" and the 16 hex digits of a digest
// of the new contents. Nothing else makes such a name, and the digest is the
// mark that tells a new file of ours, left whole by a session killed between
// naming it and renaming it, from anything the person keeps beside the
// history: a file is removed only when it has such a name and what it holds
// gives that digest.
constexpr std::string_view kNewFileTag = ".tolvanex-";
constexpr std::size_t kDigestDigits = 16;

// FNV-1a, 64 bits: a mark against mistakes, not against anyone who could write
// to the folder (the folder's rules keep them out).
std::uint64_t digest(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

std::string newName(const OwnedPath& place, std::string_view contents) {
    char digits[kDigestDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(digest(contents)));
    return place.name() + std::string(kNewFileTag) + digits;
}

// The digest that `name` carries when it is a new file's name; none otherwise.
std::optional<std::uint64_t> newNameDigest(const OwnedPath& place, std::string_view name) {
    const std::string_view stem = place.name();
    if (name.size() != stem.size() + kNewFileTag.size() + kDigestDigits || !name.starts_with(stem)) return {};
    name.remove_prefix(stem.size());
    if (!name.starts_with(kNewFileTag)) return {};
    name.remove_prefix(kNewFileTag.size());
    std::uint64_t value = 0;
    for (const char c : name) {  // lower-case digits only, as newName writes them
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
    }
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value, 16);
    if (error != std::errc() || end != name.data() + name.size()) return {};
    return value;
}

// Whether `name` in `folder` is a new file this program made: a regular file
// of the person's own, no larger than a history, whose contents give `mark`.
bool madeHere(int folder, const std::string& name, std::uint64_t mark) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        !OwnedPath::isOwn(st.st_uid) || static_cast<std::size_t>(st.st_size) > HistoryFile::kLargestFile) {
        return false;
    }
    const Fd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (file.fd < 0 || ::fstat(file.fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        return false;
    }
    std::string contents(HistoryFile::kLargestFile + 1, '\0');
    std::size_t size = 0;
    while (size < contents.size()) {
        const ssize_t n = ::read(file.fd, contents.data() + size, contents.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    return size <= HistoryFile::kLargestFile && digest(std::string_view(contents).substr(0, size)) == mark;
}

// A file that is no regular file of the person's own is never opened for
// writing: opening a FIFO blocks, and a device may do anything.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Writes `text` as the history file's new contents: an unnamed file in the
// same folder, with the old one's group and mode, named `temporary` only when
// whole and then renamed over it. A link to the file stays a link. Where
// unnamed files cannot be made, the file has its name while it is written.
bool replaceContents(const OwnedPath& place, const struct stat& old, const std::string& text,
                     const std::string& temporary) {
    const int folder = place.folder();
    Fd out(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    const bool unnamed = out.fd >= 0;
    if (!unnamed) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
        out.fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0600);
        if (out.fd < 0) return false;
    }
    bool named = !unnamed;
    struct stat now {};
    const bool ok = ::fstat(out.fd, &now) == 0 && (now.st_gid == old.st_gid || ::fchown(out.fd, -1, old.st_gid) == 0) &&
                    ::fchmod(out.fd, old.st_mode & 07777) == 0 && writeAll(out.fd, text) && ::fsync(out.fd) == 0 &&
                    (named || (named = ::linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(out.fd)).c_str(), folder,
                                                temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)) &&
                    ::renameat(folder, temporary.c_str(), folder, place.name().c_str()) == 0;
    if (!ok && named) {  // the name was free, and the file under it is the one just made
        const int error = errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        errno = error;
    }
    return ok;
}

}  // namespace

HistoryFile HistoryFile::fromEnvironment(const Language& text) {
    // A relative path would put the history wherever the program starts.
    const auto inMemory = [&text](const char* format, const std::string& detail = {}) {
        HistoryFile none({}, text);
        none.saving_ = true;
        none.giveUp(format, detail);
        return none;
    };
    if (const char* named = std::getenv("TOLVANEX_HISTORY")) {
        if (*named == '\0' || std::strcmp(named, "/dev/null") == 0) return HistoryFile({}, text);
        if (named[0] != '/') return inMemory(text.history.notAbsolute, std::string("TOLVANEX_HISTORY=") + named);
        return HistoryFile(named, text);
    }
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return HistoryFile(std::string(state) + "/tolvanex/history", text);
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return inMemory(text.history.noHome);
    if (home[0] != '/') return inMemory(text.history.notAbsolute, std::string("HOME=") + home);
    return HistoryFile(std::string(home) + "/.local/state/tolvanex/history", text);
}

HistoryFile::HistoryFile(std::string path, const Language& text)
    : path_(std::move(path)), text_(&text), saving_(!path_.empty()) {}

void HistoryFile::giveUp(int error) { giveUp(text_->history.failed, errorWords(error, *text_)); }

void HistoryFile::giveUp(const char* format, const std::string& detail) { giveUpSaying(message(format, detail)); }

void HistoryFile::giveUpSaying(const std::string& line) {
    if (!saving_) return;
    saving_ = false;
    warning_ += line;
}

// One line of the language table: the program's name, then `detail` as it
// may be shown.
std::string HistoryFile::message(const char* format, const std::string& detail) const {
    return formatText(format, text_->program, printable(detail).c_str());
}

std::string HistoryFile::takeWarning() { return std::exchange(warning_, {}); }

// Says once why the file's place breaks the rule; false then.
bool HistoryFile::usable(const OwnedPath& place) {
    switch (place.fault()) {
        case OwnedPath::Fault::none: return true;
        case OwnedPath::Fault::absent: return false;  // no history yet
        case OwnedPath::Fault::system: giveUp(place.error()); return false;
        case OwnedPath::Fault::foreign: giveUp(text_->history.notYours, place.where()); return false;
        case OwnedPath::Fault::othersWrite: giveUp(text_->history.othersMayWrite, place.where()); return false;
    }
    return false;
}

// Whether the file `st` describes may hold the history; says once why not.
// /dev/null is no file, silently.
bool HistoryFile::isHistory(const OwnedPath& place, const struct stat& st) {
    if (isDevNull(st)) saving_ = false;
    else if (S_ISDIR(st.st_mode)) giveUp(EISDIR);
    else if (!S_ISREG(st.st_mode)) giveUp(text_->history.notRegular, place.where());
    else if (!OwnedPath::isOwn(st.st_uid)) giveUp(text_->history.notYours, place.where());
    else return true;
    return false;
}

// The lock beside the file, held when this returns a descriptor: at most
// kLockWait, so that nobody can make Enter wait. -1 on a timeout, with
// `refused` empty, or when the lock file cannot be had: then `refused` is the
// line that says why, naming the file. Only the person can open the lock file.
int HistoryFile::lock(const OwnedPath& place, bool exclusive, std::string& refused) {
    const std::string name = lockName(place);
    const int flags = exclusive ? O_RDWR | O_CREAT | kOpenFlags : O_RDONLY | kOpenFlags;
    Fd file(::openat(place.folder(), name.c_str(), flags, 0600));
    struct stat st {};
    const bool opened = file.fd >= 0 && ::fstat(file.fd, &st) == 0;
    const int error = errno;
    const auto failed = [&](int why) {
        refused = message(text_->history.failed, besideFile(place, name) + ": " + errorWords(why, *text_));
        return -1;
    };
    // What stands at the name, when it could not be opened: another user's
    // file or link in a sticky folder, a FIFO, a folder.
    if (!opened && ::fstatat(place.folder(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return failed(error);
    if (!OwnedPath::isOwn(st.st_uid)) refused = message(text_->history.notYours, besideFile(place, name));
    else if (!S_ISREG(st.st_mode)) refused = message(text_->history.notRegular, besideFile(place, name));
    else if (!opened) return failed(error);
    if (!refused.empty()) return -1;
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(file.fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return failed(errno);
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::exchange(file.fd, -1);
}

// New files left by sessions killed while they cut the file, removed while
// the lock is held, so that no session is writing them; once a session, at
// its first entry. A file that has such a name but is not one of ours is left
// as it is, and said once.
void HistoryFile::removeLeftovers(const OwnedPath& place) {
    const int folder = ::openat(place.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* names = folder >= 0 ? ::fdopendir(folder) : nullptr;
    if (names == nullptr) {  // nothing is removed; the entry's own steps say what is wrong
        if (folder >= 0) ::close(folder);
        return;
    }
    std::vector<std::string> ours;
    std::string other;
    while (const dirent* found = ::readdir(names)) {
        const std::optional<std::uint64_t> mark = newNameDigest(place, found->d_name);
        if (!mark) continue;
        if (madeHere(place.folder(), found->d_name, *mark)) ours.emplace_back(found->d_name);
        else if (other.empty()) other = found->d_name;
    }
    ::closedir(names);
    for (const std::string& name : ours) ::unlinkat(place.folder(), name.c_str(), 0);
    if (!other.empty() && !std::exchange(toldLeftAlone_, true)) {
        warning_ += message(text_->history.leftAlone, besideFile(place, other));
    }
}

std::vector<std::string> HistoryFile::load() {
    if (!saving_) return {};
    const OwnedPath place = OwnedPath::reach(path_, false);
    if (!usable(place)) return {};
    struct stat st {};
    if (::fstatat(place.folder(), place.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) giveUp(errno);
        return {};
    }
    if (!isHistory(place, st)) return {};
    const Fd file(::openat(place.folder(), place.name().c_str(), O_RDONLY | kOpenFlags));
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
        giveUp(errno);
        return {};
    }
    if (!isHistory(place, st)) return {};
    std::string refused;                         // said by add(), which needs the lock
    const Fd held(lock(place, false, refused));  // no line half written by another session, if it can be had
    Contents c;
    if (!readEntries(file.fd, c)) {
        giveUp(errno);
        return {};
    }
    if (c.junk) giveUp(text_->history.notExpressions);
    else if (c.cut) giveUp(text_->history.tooLarge);
    return {c.entries.begin(), c.entries.end()};
}

void HistoryFile::add(const std::string& entry) {
    if (!saving_ || !isEntry(entry)) return;
    const OwnedPath place = OwnedPath::reach(path_, true);
    if (!usable(place)) return;
    struct stat st {};
    if (::fstatat(place.folder(), place.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !isHistory(place, st)) return;
    std::string refused;
    const Fd held(lock(place, true, refused));
    if (held.fd < 0) {
        if (!refused.empty()) return giveUpSaying(refused);
        if (!std::exchange(toldLocked_, true)) warning_ += message(text_->history.locked);  // kept in memory
        return;
    }
    if (!std::exchange(swept_, true)) removeLeftovers(place);
    const Fd file(::openat(place.folder(), place.name().c_str(), O_RDWR | O_APPEND | O_CREAT | kOpenFlags, 0600));
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return giveUp(errno);
    if (!isHistory(place, st)) return;
    Contents c;
    if (!readEntries(file.fd, c)) return giveUp(errno);
    if (c.junk || c.cut) return giveUp(text_->history.notExpressions);
    if (c.total + 1 > kHistoryEntries) {
        std::string text;
        for (std::size_t i = c.entries.size() + 1 - kHistoryEntries; i < c.entries.size(); ++i) {
            text += c.entries[i] + '\n';
        }
        text += entry + '\n';
        const std::string temporary = newName(place, text);
        if (!replaceContents(place, st, text, temporary)) {
            giveUp(text_->history.failed, besideFile(place, temporary) + ": " + errorWords(errno, *text_));
        }
        return;
    }
    // One write of the whole line, at the end, on a line of its own; on disk
    // before the next prompt. A write cut short is taken back.
    char last = '\n';
    if (st.st_size > 0 && ::pread(file.fd, &last, 1, st.st_size - 1) != 1) return giveUp(errno);
    if (!writeAll(file.fd, (last == '\n' ? "" : "\n") + entry + '\n')) {
        const int error = errno;
        if (::ftruncate(file.fd, st.st_size) != 0) return giveUp(errno);
        return giveUp(error);
    }
    if (::fdatasync(file.fd) != 0) giveUp(errno);
}

}  // namespace tvx
