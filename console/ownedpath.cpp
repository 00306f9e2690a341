/*
 * Walks a path from "/" one name at a time, holding an open descriptor of the folder reached so
 * far and looking up each next name relative to it. The names still to visit wait in a queue, and
 * a link puts the names of its target at the front. Each folder is checked after it is opened, and
 * the first fault closes the descriptor and ends the walk. On success the result owns the
 * descriptor of the last folder, together with the file's name in it.
 */
#include "console/ownedpath.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <utility>
#include <vector>

namespace tvx {
namespace {

constexpr int kMostLinks = 40;  // as the kernel allows on one path

// A folder that only its owner and root can change.
bool othersMayWrite(const struct stat& st) {
    // Mode 0775 gives true; 1777 gives false, because in a sticky folder users cannot rename or
    // remove entries that belong to others.
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0;
}

bool trustedOwner(uid_t owner) { return OwnedPath::isOwn(owner) || owner == 0; }

std::string joined(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (path != "/") path += '/';
    path += name;
    return path;
}

std::string parentOf(const std::string& folder) {
    // "/a/b" gives "/a", while "/a" and "/" both give "/".
    const std::size_t slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// Appends the names of `path` in order, leaving out empty ones and ".".
void pushNames(const std::string& path, std::deque<std::string>& names, bool atFront) {
    // Collected first and inserted as one block, so that a link's names keep their own order ahead
    // of those still waiting. ".." is kept, for reach to resolve.
    std::vector<std::string> found;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        std::string name = path.substr(at, slash - at);
        if (!name.empty() && name != ".") found.push_back(std::move(name));
        at = slash + 1;
    }
    if (atFront) names.insert(names.begin(), found.begin(), found.end());
    else names.insert(names.end(), found.begin(), found.end());
}

}  // namespace

bool OwnedPath::isOwn(uid_t owner) { return owner == ::geteuid(); }

OwnedPath::OwnedPath(OwnedPath&& other) noexcept
    : fault_(other.fault_),
      error_(other.error_),
      where_(std::move(other.where_)),
      folder_(std::exchange(other.folder_, -1)),
      name_(std::move(other.name_)) {}

OwnedPath::~OwnedPath() {
    if (folder_ >= 0) ::close(folder_);
}

// Records the fault and gives up the folder, so a failed result never holds a descriptor. It
// returns *this as an rvalue because the type cannot be copied: `return result.fail(...)` moves
// the result out.
OwnedPath&& OwnedPath::fail(Fault fault, std::string where, int error) {
    fault_ = fault;
    where_ = std::move(where);
    error_ = error;
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
    return std::move(*this);
}

OwnedPath OwnedPath::reach(const std::string& path, bool makeFolders) {
    OwnedPath result;
    std::deque<std::string> names;
    // A relative path gets the working folder's names put before it, so those folders are checked
    // from "/" down as well.
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr) return result.fail(Fault::system, ".", errno);
        pushNames(cwd, names, false);
    }
    pushNames(path, names, false);
    if (names.empty()) return result.fail(Fault::system, path, EISDIR);

    // Enters the folder `at`, open as `fd`, if it passes the rule.
    const auto enter = [&result](int fd, const std::string& at) {
        if (fd < 0) {
            result.fail(Fault::system, at, errno);
            return false;
        }
        // The old folder is closed only now, since `fd` may have been opened relative to it. The
        // new one is stored before the checks, so that fail closes it if one of them does not
        // pass.
        if (result.folder_ >= 0) ::close(result.folder_);
        result.folder_ = fd;
        struct stat st {};
        if (::fstat(fd, &st) != 0) result.fail(Fault::system, at, errno);
        else if (!trustedOwner(st.st_uid)) result.fail(Fault::foreign, at);
        else if (othersMayWrite(st)) result.fail(Fault::othersWrite, at);
        return result.fault_ == Fault::none;
    };
    std::string at(1, '/');
    if (!enter(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), at)) return result;
    int links = 0;
    while (!names.empty()) {
        std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (name == "..") {
            // Cutting the text agrees with the real parent because links are replaced by their
            // targets and never become part of `at`.
            at = parentOf(at);
            if (!enter(::openat(result.folder_, "..", O_PATH | O_DIRECTORY | O_CLOEXEC), at)) return result;
            if (last) return result.fail(Fault::system, at, EISDIR);
            continue;
        }
        const std::string here = joined(at, name);
        struct stat st {};
        if (::fstatat(result.folder_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return result.fail(Fault::system, here, errno);
            if (last) {  // a file not made yet
                result.name_ = std::move(name);
                result.where_ = here;
                return result;
            }
            if (!makeFolders) return result.fail(Fault::absent, here);
            // EEXIST is accepted because another process may have made the entry in the meantime;
            // the second look below then treats whatever is there like any other entry.
            if (::mkdirat(result.folder_, name.c_str(), 0700) != 0 && errno != EEXIST) {
                return result.fail(Fault::system, here, errno);
            }
            if (::fstatat(result.folder_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                return result.fail(Fault::system, here, errno);
            }
        }
        if (S_ISLNK(st.st_mode)) {
            if (!trustedOwner(st.st_uid)) return result.fail(Fault::foreign, here);
            if (++links > kMostLinks) return result.fail(Fault::system, here, ELOOP);
            // One byte more than the reported size: a target that fills the whole buffer has grown
            // since fstatat and may be cut short, so it is refused with EAGAIN.
            std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
            const ssize_t n = ::readlinkat(result.folder_, name.c_str(), target.data(), target.size());
            if (n < 0) return result.fail(Fault::system, here, errno);
            if (static_cast<std::size_t>(n) >= target.size()) return result.fail(Fault::system, here, EAGAIN);
            const std::string to(target.data(), static_cast<std::size_t>(n));
            // With "f" still waiting, a link to "../y" leaves "..", "y", "f", resolved from the
            // folder that holds the link; only an absolute target starts again at "/".
            pushNames(to, names, true);
            if (!to.empty() && to[0] == '/') {
                at.assign(1, '/');
                if (!enter(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC), at)) return result;
            }
            if (names.empty()) return result.fail(Fault::system, here, EISDIR);  // a link to "/"
            continue;
        }
        if (last) {
            result.name_ = std::move(name);
            result.where_ = here;
            return result;
        }
        if (!S_ISDIR(st.st_mode)) return result.fail(Fault::system, here, ENOTDIR);
        at = here;
        // If the name has become a link since fstatat, O_NOFOLLOW with O_DIRECTORY makes the open
        // fail instead of entering the target.
        if (!enter(::openat(result.folder_, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), at)) {
            return result;
        }
    }
    return result;
}

}  // namespace tvx
