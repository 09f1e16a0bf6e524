#include "platform/InstanceLock.h"

#include "platform/AnotherUser.h"
#include "platform/LockLeftovers.h"
#include "platform/LockText.h"
#include "platform/LockTurn.h"
#include "platform/PathWalk.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace korimaru {

namespace {

std::string joined(const std::string& folder, const std::string& name) {
    if (name.empty()) {
        return folder;
    }
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

// The folder above the lock's, each folder from / down judged and the
// missing ones below `place.from` made.
Walked openWay(const LockPlace& place, const AccountDatabase& accounts) {
    WalkRules rules;
    rules.judgeFolders = true;
    rules.accounts = &accounts;
    Walked from = walkPath(place.from + "/", rules);
    rules.makeFolders = true;
    return from.ok() ? walkFrom(std::move(from), place.way + "/", rules) : std::move(from);
}

// A file of this user's that no other user can open and that has no other
// name: one a run of this user's makes, and the only kind it locks.
bool fitToLock(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0 &&
           info.st_nlink == 1;
}

// The private folder /run/user/<uid> of an account without a home of its
// own, where the system gives it one; empty where it does not.
std::string runtimeFolderOf(uid_t uid) {
    const std::string folder = "/run/user/" + std::to_string(uid);
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid &&
                   (info.st_mode & 077) == 0
               ? folder
               : std::string();
}

} // namespace

std::string LockPlace::path() const {
    if (from.empty()) {
        return {};
    }
    return joined(joined(joined(from, way), folder), kLockFileName);
}

PlaceLookUp userLockPlace(const AccountDatabase& accounts) {
    const uid_t uid = ::geteuid();
    const AccountLookUp found = accounts.account(uid);
    if (found.status == AccountLookUp::Status::Failed) {
        return {{},
                lockText("ユーザーアカウント（番号 %1）の情報を読み込めません（%2）。",
                         {std::to_string(uid), lockError(found.error)})};
    }
    const std::string& home = found.account.home;
    struct stat info {};
    if (found.status == AccountLookUp::Status::Found && home.starts_with('/')) {
        const bool looked = ::stat(home.c_str(), &info) == 0;
        if (looked && S_ISDIR(info.st_mode) && info.st_uid == uid) {
            return {{home, false, ".local/state", "korimaru"}, {}};
        }
        // Only a home that is not there, or is another user's, is no home of
        // its own: a home that cannot be looked at may well hold the lock.
        if (!looked && errno != ENOENT && errno != ENOTDIR) {
            return {
                {},
                lockText("ホームフォルダ %1 を調べられません（%2）。", {home, lockError(errno)})};
        }
    }
    // An account without a home of its own still gets one place, from its
    // number alone. In the shared /tmp another user may have taken that name
    // first: the folder's checks then refuse the start, saying why.
    if (const std::string runtime = runtimeFolderOf(uid); !runtime.empty()) {
        return {{runtime, false, "", "korimaru"}, {}};
    }
    return {{"/tmp", true, "", "korimaru-" + std::to_string(uid)}, {}};
}

InstanceLock::InstanceLock(const AccountDatabase& accounts) : accounts_(accounts) {
    PlaceLookUp found = userLockPlace(accounts);
    place_ = std::move(found.place);
    problem_ = std::move(found.problem);
}

InstanceLock::InstanceLock(LockPlace place, const AccountDatabase& accounts)
    : place_(std::move(place)), accounts_(accounts) {}

InstanceLock::Result InstanceLock::unavailable(std::string problem) {
    problem_ = std::move(problem);
    return Result::Unavailable;
}

InstanceLock::Result InstanceLock::acquire() {
    if (file_.valid()) {
        return Result::Held;
    }
    if (place_.from.empty()) {
        return Result::Unavailable; // the account look-up failed: problem_ says so
    }
    problem_.clear();
    const Walked parent = openWay(place_, accounts_);
    if (!parent.ok()) {
        return unavailable(wayReason(parent));
    }
    const std::string shown = joined(parent.shown, place_.folder);
    Descriptor folder = openLockFolder(parent.folder.get(), parent.shown);
    if (!folder.valid()) {
        return Result::Unavailable;
    }
    // Old leftovers beside the folder (a replaced folder put aside, a swap
    // folder) and new ones in it (a fresh file or turn never put in place).
    const std::string base = place_.folder;
    LockTurn turn(folder.get(), shown);
    if (!turn.taken()) {
        return unavailable(turn.problem());
    }
    std::string problem = cleanLeftovers(
        parent.folder.get(), shown, true,
        [&base](const std::string& name) { return leftoverOf(name, base, "swap"); },
        place_.sharedFrom && place_.way.empty());
    if (problem.empty()) {
        problem = cleanLeftovers(folder.get(), shown, false, [](const std::string& name) {
            return leftoverOf(name, kLockFileName) || leftoverOf(name, kTurnName);
        });
    }
    return problem.empty() ? lockIn(folder.get()) : unavailable(problem);
}

// The lock's own folder, made where missing and made private whatever its
// modes were: another user may hold it open from a time when it was open to
// them, but can no longer look up a name in it.
Descriptor InstanceLock::openLockFolder(int parent, const std::string& parentShown) {
    const std::string shown = joined(parentShown, place_.folder);
    const char* name = place_.folder.c_str();
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    Descriptor folder(::openat(parent, name, kFlags));
    if (!folder.valid() && errno == ENOENT) {
        if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST) {
            unavailable(
                lockText("ロックファイルへの途中のフォルダ %1 の中に %2 を作成できません（%3）。",
                         {parentShown, place_.folder, lockError(errno)}));
            return Descriptor();
        }
        folder = Descriptor(::openat(parent, name, kFlags));
    }
    struct stat info {};
    const int error = folder.valid() ? 0 : errno;
    if (!folder.valid() && ::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        unavailable(
            S_ISLNK(info.st_mode)
                ? lockText("ロックファイルのフォルダ %1 がシンボリックリンクのため使えません。",
                           {shown})
            : !S_ISDIR(info.st_mode)
                ? lockText("ロックファイルのフォルダ %1 がフォルダではありません。", {shown})
            : info.st_uid != ::geteuid()
                ? lockText("ロックファイルのフォルダ %1 が他のユーザーのものであるため使えません。",
                           {shown})
                : lockText("ロックファイルのフォルダ %1 を開けません（%2）。",
                           {shown, lockError(error)}));
        return Descriptor();
    }
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0) {
        unavailable(lockText("ロックファイルのフォルダ %1 を調べられません（%2）。",
                             {shown, lockError(error != 0 ? error : errno)}));
        return Descriptor();
    }
    if (info.st_uid != ::geteuid()) {
        unavailable(lockText(
            "ロックファイルのフォルダ %1 が他のユーザーのものであるため使えません。", {shown}));
        return Descriptor();
    }
    if (anotherUserCanWrite(info, accounts_)) {
        unavailable((info.st_mode & S_IWOTH) != 0 || accountListsReadable(accounts_)
                        ? lockText("ロックファイルのフォルダ %1 に他のユーザーも書き込めるため"
                                   "使えません。",
                                   {shown})
                        : accountsUnread(shown));
        return Descriptor();
    }
    if ((info.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0) {
        unavailable(lockText("ロックファイルのフォルダ %1 を作り直せません（%2）。",
                             {shown, lockError(errno)}));
        return Descriptor();
    }
    return folder;
}

// With the turn held: nothing else of this user's looks at the file now.
InstanceLock::Result InstanceLock::lockIn(int folder) {
    struct stat found {};
    if (::fstatat(folder, kLockFileName, &found, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            return unavailable(
                lockText("ロックファイル %1 を開けません（%2）。", {path(), lockError(errno)}));
        }
        return makeAnew(folder);
    }
    if (S_ISREG(found.st_mode)) {
        return lockFound(folder, found);
    }
    if (S_ISDIR(found.st_mode) && ::unlinkat(folder, kLockFileName, AT_REMOVEDIR) != 0) {
        // A folder that holds something: some systems say EEXIST.
        const int error = errno == EEXIST ? ENOTEMPTY : errno;
        return unavailable(
            lockText("ロックファイル %1 が通常のファイルではなく、取り除けません（%2）。",
                     {path(), lockError(error)}));
    }
    return makeAnew(folder);
}

// The file found: kept and locked where it is fit to lock and nobody holds
// it, made anew where it is not fit or only other users hold a lock on it.
// Whatever its modes became since, a run of this user's that holds it
// counts: one the user made unopenable is opened again after a chmod, and a
// lock of the user's is tried again after a pause before it counts as a run.
InstanceLock::Result InstanceLock::lockFound(int folder, const struct stat& found) {
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Descriptor file(::openat(folder, kLockFileName, kFlags));
    if (!file.valid() && errno == EACCES && found.st_uid == ::geteuid() && found.st_nlink == 1 &&
        ::fchmodat(folder, kLockFileName, 0600, 0) == 0) {
        file = Descriptor(::openat(folder, kLockFileName, kFlags));
    }
    struct stat opened {};
    if (!file.valid() || ::fstat(file.get(), &opened) != 0) {
        return makeAnew(folder);
    }
    constexpr timespec kPause{0, 5'000'000}; // 5 ms
    for (int look = 0; look < 20; ++look) {
        if (writeLock(file.get())) {
            if (!fitToLock(opened)) {
                return makeAnew(folder);
            }
            file_ = std::move(file);
            return Result::Held;
        }
        if (errno != EAGAIN && errno != EACCES) {
            break;
        }
        const Holder holder = lockHolder(file.get());
        if (holder == Holder::Others) {
            return makeAnew(folder);
        }
        if (holder == Holder::Unknown) {
            return unavailable(
                lockText("ロックファイル %1 をロックしているプロセスを調べられません（%2）。",
                         {path(), lockError(errno)}));
        }
        if (holder == Holder::User && look > 0) {
            return Result::HeldElsewhere;
        }
        ::nanosleep(&kPause, nullptr);
    }
    return unavailable(
        lockText("ロックファイル %1 をロックできません（%2）。", {path(), lockError(errno)}));
}

// A new file, open to this user only and locked before it takes the name: no
// one else has ever held it open. What had the name (another name of a file
// with two, another user's file) is left as it is, under its other names.
InstanceLock::Result InstanceLock::makeAnew(int folder) {
    std::string made;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        made = randomSiblingName(kLockFileName);
        file = Descriptor(::openat(folder, made.c_str(),
                                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file.valid() && errno != EEXIST) {
            break;
        }
    }
    if (!file.valid() || ::fchmod(file.get(), 0600) != 0 || !writeLock(file.get()) ||
        ::renameat(folder, made.c_str(), folder, kLockFileName) != 0) {
        const int error = errno;
        if (file.valid()) {
            ::unlinkat(folder, made.c_str(), 0);
        }
        return unavailable(
            lockText("ロックファイル %1 を開けません（%2）。", {path(), lockError(error)}));
    }
    file_ = std::move(file);
    return Result::Held;
}

} // namespace korimaru
