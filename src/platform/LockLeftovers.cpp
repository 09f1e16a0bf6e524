#include "platform/LockLeftovers.h"

#include "platform/InstanceLock.h"
#include "platform/LockText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korimaru {

namespace {

// Whether the folder `inside` holds nothing but a lock file (an older way of
// locking put such folders aside).
bool holdsOnlyALockFile(int inside) {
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

// Removes a leftover of a start that was killed, `name` in `folder`: a file,
// or a folder with nothing in it but a lock file. One that a start of this
// user holds (a turn being swapped in) stays, as does a folder holding more.
void removeLeftover(int folder, const char* name, const struct stat& info,
                    const ProcessRecord& record) {
    if (!S_ISDIR(info.st_mode)) {
        ::unlinkat(folder, name, 0);
        return;
    }
    Descriptor inside(::openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inside.valid() || lockHolders(info, ::geteuid(), record) == Holders::User ||
        !holdsOnlyALockFile(inside.get())) {
        return;
    }
    ::unlinkat(inside.get(), kLockFileName, 0);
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

std::string cleanLeftovers(int folder, const std::string& lockFolder, bool beside,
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
            ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            (beside && !S_ISDIR(info.st_mode))) {
            continue;
        }
        if (info.st_uid == ::geteuid()) {
            removeLeftover(folder, entry->d_name, info, record);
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
