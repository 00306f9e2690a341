// Reaching a file of the person's own through folders and links that nobody
// else controls, as ssh and git treat their own files: another user who could
// plant a link or swap a folder on the way could make us read or write their
// choice of file.
#pragma once

#include <sys/types.h>

#include <string>

namespace tvx {

class OwnedPath {
public:
    enum class Fault {
        none,
        absent,       // a folder on the way does not exist (and was not to be made)
        system,       // a call failed; error() says why
        foreign,      // where() belongs to another user
        othersWrite,  // others may write to the folder where()
    };

    // Follows `path` (from the working folder when relative) one name at a
    // time. Every folder on the way must belong to the person or to root and
    // be writable by nobody else, unless it is sticky (as /tmp is); every link
    // must belong to the person or to root, and is followed. With
    // `makeFolders`, missing folders are made, mode 0700. The last name is not
    // looked at beyond following it while it is a link.
    static OwnedPath reach(const std::string& path, bool makeFolders);

    OwnedPath(OwnedPath&& other) noexcept;
    OwnedPath& operator=(OwnedPath&&) = delete;
    OwnedPath(const OwnedPath&) = delete;
    ~OwnedPath();

    Fault fault() const { return fault_; }
    int error() const { return error_; }
    const std::string& where() const { return where_; }  // the path of the fault, or of the file

    int folder() const { return folder_; }  // the file's folder (an O_PATH descriptor)
    const std::string& name() const { return name_; }

    // Whether a file found there belongs to the person.
    static bool isOwn(uid_t owner);

private:
    OwnedPath() = default;
    OwnedPath&& fail(Fault fault, std::string where, int error = 0);

    Fault fault_ = Fault::none;
    int error_ = 0;
    std::string where_;
    int folder_ = -1;
    std::string name_;
};

}  // namespace tvx
