#include "platform/LockTurn.h"

#include "platform/LockText.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace korimaru {

namespace {

constexpr auto kLongestWait = std::chrono::seconds{2};

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool namedAs(int folder, const char* name, const struct stat& held) {
    struct stat named {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, held);
}

Descriptor openFolder(int parent, const char* name) {
    return Descriptor(
        ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

// A folder of a name no other entry has, "korimaru.turn.XXXXXX", made open to
// this user only, held and locked; `made` is its name.
Descriptor freshLockedFolder(int parent, std::string& made) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = randomSiblingName(kTurnName);
        if (made.empty()) {
            return Descriptor();
        }
        if (::mkdirat(parent, made.c_str(), 0700) == 0) {
            Descriptor fd = openFolder(parent, made.c_str());
            if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
                return fd;
            }
            // Taken away at once by a start that cleaned it as a leftover.
            const bool gone = !fd.valid() && errno == ENOENT;
            ::unlinkat(parent, made.c_str(), AT_REMOVEDIR);
            if (gone) {
                continue;
            }
            return Descriptor();
        }
        if (errno != EEXIST) {
            return Descriptor();
        }
    }
    return Descriptor();
}

} // namespace

LockTurn::LockTurn(int folder, const std::string& shown, const ProcessRecord& record)
    : folder_(folder), shown_(shown), record_(record) {
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    constexpr timespec kPause{0, 1'000'000}; // 1 ms
    for (;;) {
        const Step step = tryOnce();
        if (step == Step::Taken || step == Step::Failed) {
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            fail(lockText("ロックファイルのフォルダ %1 が他の起動にロックされ続けています。",
                          {shown_}));
            return;
        }
        if (step == Step::Wait) {
            ::nanosleep(&kPause, nullptr);
        }
    }
}

LockTurn::~LockTurn() {
    if (turn_.valid()) {
        // Removed while still held, so that a start waiting on it finds that
        // the name leads elsewhere once it gets the lock.
        ::unlinkat(folder_, kTurnName, AT_REMOVEDIR);
    }
}

void LockTurn::fail(const std::string& problem) {
    problem_ = problem;
    turn_.reset();
}

// One look at the turn's folder: made where missing, taken where nobody
// holds it, swapped away where it has a past.
LockTurn::Step LockTurn::tryOnce() {
    if (::mkdirat(folder_, kTurnName, 0700) != 0 && errno != EEXIST) {
        fail(lockText("ロックファイルのフォルダ %1 の中に %2 を作成できません（%3）。",
                      {shown_, kTurnName, lockError(errno)}));
        return Step::Failed;
    }
    Descriptor fd = openFolder(folder_, kTurnName);
    const int openError = fd.valid() ? 0 : errno;
    struct stat info {};
    if (openError == ENOENT) {
        return Step::Again; // a turn ended meanwhile
    }
    const bool looked = fd.valid() ? ::fstat(fd.get(), &info) == 0
                                   : ::fstatat(folder_, kTurnName, &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (!looked) {
        fail(lockText("ロックファイルのフォルダ %1 の中の %2 を開けません（%3）。",
                      {shown_, kTurnName, lockError(openError != 0 ? openError : errno)}));
        return Step::Failed;
    }
    if (info.st_uid != ::geteuid()) {
        fail(lockText("ロックファイルのフォルダ %1 の中の %2 が他のユーザーのものであるため"
                      "使えません。",
                      {shown_, kTurnName}));
        return Step::Failed;
    }
    if (!S_ISDIR(info.st_mode)) {
        // Something else in its place, put there by hand: never a start's.
        ::unlinkat(folder_, kTurnName, 0);
        return Step::Again;
    }
    if ((info.st_mode & 07777) != 0700) {
        return swapAway(info); // others may have opened it
    }
    return takeOver(std::move(fd));
}

LockTurn::Step LockTurn::takeOver(Descriptor fd) {
    struct stat info {};
    ::fstat(fd.get(), &info);
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            fail(lockText("ロックファイルのフォルダ %1 をロックできません（%2）。",
                          {shown_, lockError(errno)}));
            return Step::Failed;
        }
        // Another start's turn, unless only other users hold it: they opened
        // it while it was open to them, and no start of this user's waits on
        // them.
        return lockHolders(info, ::geteuid(), record_) == Holders::OthersOnly ? swapAway(info)
                                                                              : Step::Wait;
    }
    // A turn that ended removed the name while it held the lock.
    if (!namedAs(folder_, kTurnName, info)) {
        return Step::Again;
    }
    turn_ = std::move(fd);
    return Step::Taken;
}

// Puts a fresh, locked folder in the place of `old` in one step. The folder
// put aside is removed, unless a start of this user's held it as its turn
// (it was opened to others while that turn lasted): then the two go back.
LockTurn::Step LockTurn::swapAway(const struct stat& old) {
    std::string made;
    Descriptor fresh = freshLockedFolder(folder_, made);
    if (!fresh.valid()) {
        fail(lockText("ロックファイルのフォルダ %1 の中に %2 を作成できません（%3）。",
                      {shown_, kTurnName, lockError(errno)}));
        return Step::Failed;
    }
    if (::renameat2(folder_, made.c_str(), folder_, kTurnName, RENAME_EXCHANGE) != 0) {
        const int error = errno;
        ::unlinkat(folder_, made.c_str(), AT_REMOVEDIR);
        if (error == ENOENT) {
            return Step::Again;
        }
        if (error == EINVAL) {
            return putAside(old); // a file system that cannot swap two names
        }
        fail(lockText("ロックファイルのフォルダ %1 の中の %2 を作り直せません（%3）。",
                      {shown_, kTurnName, lockError(error)}));
        return Step::Failed;
    }
    if (!namedAs(folder_, made.c_str(), old) ||
        lockHolders(old, ::geteuid(), record_) == Holders::User) {
        ::renameat2(folder_, made.c_str(), folder_, kTurnName, RENAME_EXCHANGE);
        ::unlinkat(folder_, made.c_str(), AT_REMOVEDIR);
        return Step::Wait;
    }
    ::unlinkat(folder_, made.c_str(), AT_REMOVEDIR); // left where it holds anything
    turn_ = std::move(fresh);
    return Step::Taken;
}

// Moves `old` aside under a leftover's name and removes it, where no start of
// this user's holds it: either this start gets its lock first (then no other
// start is in it, and one waiting on it finds that the name leads elsewhere),
// or the kernel's record shows other users alone holding it. A fresh turn
// takes the name on the next try.
LockTurn::Step LockTurn::putAside(const struct stat& old) {
    Descriptor fd = openFolder(folder_, kTurnName);
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !sameFile(info, old)) {
        return Step::Again;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 &&
        lockHolders(old, ::geteuid(), record_) != Holders::OthersOnly) {
        return Step::Wait;
    }
    const std::string aside = randomSiblingName(kTurnName);
    if (aside.empty() || ::renameat(folder_, kTurnName, folder_, aside.c_str()) != 0) {
        return Step::Again;
    }
    ::unlinkat(folder_, aside.c_str(), AT_REMOVEDIR); // left where it holds anything
    return Step::Again;
}

} // namespace korimaru
