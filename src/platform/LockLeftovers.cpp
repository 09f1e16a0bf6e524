#include "platform/LockLeftovers.h"

#include "platform/InstanceLock.h"
#include "platform/LockText.h"
#include "platform/LockTurn.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korimaru {

namespace {

// Removes `name` in `folder` where it is a fresh file a killed start left:
// empty, the user's, private, with no other name, and locked by no one.
void removeLeftoverFile(int folder, const char* name) {
    Descriptor fd(::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.valid() && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid() && info.st_size == 0 && (info.st_mode & 077) == 0 &&
        info.st_nlink == 1 && writeLock(fd.get())) {
        ::unlinkat(folder, name, 0);
    }
}

// Whether the folder `inside` holds nothing but perhaps a lock file.
bool holdsAtMostALockFile(int inside) {
    DIR* open = ::fdopendir(::openat(inside, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (open == nullptr) {
        return false;
    }
    bool only = true;
    while (const dirent* entry = ::readdir(open)) {
        const std::string name = entry->d_name;
        only = only && (name == "." || name == ".." || name == kLockFileName);
    }
    ::closedir(open);
    return only;
}

// Removes a leftover of a start that was killed, `name` in `folder`: a fresh
// file, or an empty folder (one holding such a file as its lock file too).
void removeLeftover(int folder, const char* name, const struct stat& info) {
    if (!S_ISDIR(info.st_mode)) {
        removeLeftoverFile(folder, name);
        return;
    }
    Descriptor inside(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (inside.valid() && holdsAtMostALockFile(inside.get())) {
        removeLeftoverFile(inside.get(), kLockFileName);
        ::unlinkat(folder, name, AT_REMOVEDIR); // only once empty
    }
}

} // namespace

bool leftoverOf(const std::string& entry, const std::string& base, const char* exact) {
    if (!entry.starts_with(base + '.')) {
        return false;
    }
    const std::string tail = entry.substr(base.size() + 1);
    if (exact != nullptr && tail == exact) {
        return true;
    }
    return tail.size() == 6 &&
           tail.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") ==
               std::string::npos;
}

std::string cleanLeftovers(int folder, const std::string& lockFolder, bool beside,
                           const std::function<bool(const std::string&)>& isLeftover,
                           bool othersAllowed) {
    DIR* open = ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (open == nullptr) {
        return {}; // nothing cleaned this time; nothing depends on it
    }
    std::string problem;
    while (const dirent* entry = ::readdir(open)) {
        struct stat info {};
        if (!isLeftover(std::string(entry->d_name)) ||
            ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            (beside && !S_ISDIR(info.st_mode))) {
            continue;
        }
        if (info.st_uid == ::geteuid()) {
            removeLeftover(folder, entry->d_name, info);
        } else if (!othersAllowed && problem.empty()) {
            problem =
                lockText(beside ? "ロックファイルのフォルダ %1 の隣の %2 が他のユーザーのもので"
                                  "あるため使えません。"
                                : "ロックファイルのフォルダ %1 の中の %2 が他のユーザーのもので"
                                  "あるため使えません。",
                         {lockFolder, entry->d_name});
        }
    }
    ::closedir(open);
    return problem;
}

} // namespace korimaru
