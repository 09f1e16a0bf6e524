#include "platform/LockLeftovers.h"

#include "platform/InstanceLock.h"
#include "platform/LockText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korimaru {

namespace {

// Removes a leftover of a start that was killed, `name` in `folder`: a file,
// or a folder with nothing in it but a lock file. One that a start of this
// user holds (a turn being swapped in) stays, as does a folder holding more.
void removeLeftover(int folder, const char* name, const struct stat& info,
                    const ProcessRecord& record) {
    if (!S_ISDIR(info.st_mode)) {
        ::unlinkat(folder, name, 0);
        return;
    }
    if (lockHolders(info, ::geteuid(), record) == Holders::User) {
        return;
    }
    Descriptor inside(::openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat lock {};
    if (inside.valid() && ::fstatat(inside.get(), kLockFileName, &lock, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISDIR(lock.st_mode)) {
        ::unlinkat(inside.get(), kLockFileName, 0);
    }
    ::unlinkat(folder, name, AT_REMOVEDIR);
}

} // namespace

// Whether `entry` is "<base>.XXXXXX" (six letters or digits, as
// randomSiblingName makes them) or "<base>.<exact>".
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

// Cleans the leftovers for which `isLeftover` holds in the folder `folder`
// (shown as `shown`); another user's are never removed: they refuse the
// start (the reason), unless `othersAllowed` (the shared /tmp, where anyone
// may make any name).
std::string cleanLeftovers(int folder, const std::string& shown,
                           const std::function<bool(const std::string&)>& isLeftover,
                           const ProcessRecord& record, bool othersAllowed) {
    DIR* open = ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (open == nullptr) {
        return {}; // nothing cleaned this time; nothing depends on it
    }
    std::string problem;
    while (const dirent* entry = ::readdir(open)) {
        struct stat info {};
        if (!isLeftover(std::string(entry->d_name)) ||
            ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (info.st_uid == ::geteuid()) {
            removeLeftover(folder, entry->d_name, info, record);
        } else if (!othersAllowed && problem.empty()) {
            problem = lockText("ロックファイルのフォルダ %1 の中の %2 が他のユーザーのもので"
                               "あるため使えません。",
                               {shown, entry->d_name});
        }
    }
    ::closedir(open);
    return problem;
}

} // namespace korimaru
