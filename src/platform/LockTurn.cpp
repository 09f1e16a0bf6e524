#include "platform/LockTurn.h"

#include "platform/LockText.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace korimaru {

namespace {

constexpr auto kLongestWait = std::chrono::seconds{2};
constexpr int kOpenFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool namedAs(int folder, const char* name, int held) {
    struct stat named {};
    struct stat info {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(held, &info) == 0 &&
           named.st_dev == info.st_dev && named.st_ino == info.st_ino;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A file of a name no other entry has, "korimaru.turn.XXXXXX", made open to
// this user only and locked; `made` is its name.
Descriptor freshLockedFile(int parent, std::string& made) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = randomSiblingName(kTurnName);
        Descriptor fd(made.empty()
                          ? -1
                          : ::openat(parent, made.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0600));
        if (fd.valid() && writeLock(fd.get())) {
            return fd;
        }
        if (fd.valid()) {
            continue; // locked at once by a start cleaning it as a leftover
        }
        if (errno != EEXIST) {
            return Descriptor();
        }
    }
    return Descriptor();
}

} // namespace

bool writeLock(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &whole) == 0;
}

Holder lockHolder(int fd) {
    struct flock held {};
    held.l_type = F_WRLCK;
    held.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &held) != 0) {
        return Holder::Unknown;
    }
    if (held.l_type == F_UNLCK) {
        return Holder::Nobody;
    }
    if (held.l_type != F_WRLCK) {
        return Holder::Others; // no lock korimaru takes
    }
    struct stat process {};
    if (::stat(("/proc/" + std::to_string(held.l_pid)).c_str(), &process) == 0) {
        return process.st_uid == ::geteuid() ? Holder::User : Holder::Others;
    }
    // Gone, out of sight (a lock of no process, -1; another pid namespace's,
    // 0) or hidden from this user (hidepid): no process of the user's, where
    // /proc shows this process's own.
    return errno == ENOENT && exists("/proc/" + std::to_string(::getpid())) ? Holder::Others
                                                                            : Holder::Unknown;
}

LockTurn::LockTurn(int folder, const std::string& shown) : folder_(folder), shown_(shown) {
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
        ::unlinkat(folder_, kTurnName, 0);
    }
}

LockTurn::Step LockTurn::fail(const std::string& problem) {
    problem_ = problem;
    turn_.reset();
    return Step::Failed;
}

// One look at the turn's file: made where missing, taken where nobody holds
// it, swapped away where only other users do.
LockTurn::Step LockTurn::tryOnce() {
    Descriptor fd(::openat(folder_, kTurnName, kOpenFlags | O_CREAT, 0600));
    struct stat info {};
    const int openError = fd.valid() ? 0 : errno;
    if (openError == ENOENT) {
        return Step::Again; // a turn ended meanwhile
    }
    if (!(fd.valid() ? ::fstat(fd.get(), &info) == 0
                     : ::fstatat(folder_, kTurnName, &info, AT_SYMLINK_NOFOLLOW) == 0)) {
        return fail(lockText("ロックファイルのフォルダ %1 の中の %2 を開けません（%3）。",
                             {shown_, kTurnName, lockError(openError != 0 ? openError : errno)}));
    }
    if (info.st_uid != ::geteuid()) {
        return fail(lockText("ロックファイルのフォルダ %1 の中の %2 が他のユーザーのものであるため"
                             "使えません。",
                             {shown_, kTurnName}));
    }
    if (!fd.valid() || !S_ISREG(info.st_mode)) {
        // Something else in its place (a link, a FIFO, an older version's
        // folder, a file the user may not open): never a start's turn.
        if (::unlinkat(folder_, kTurnName, S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) != 0) {
            const int error = errno == EEXIST ? ENOTEMPTY : errno;
            return fail(lockText("ロックファイルのフォルダ %1 の中の %2 を取り除けません（%3）。",
                                 {shown_, kTurnName, lockError(error)}));
        }
        return Step::Again;
    }
    if (writeLock(fd.get())) {
        // A turn that ended removed the name while it held the lock.
        if (!namedAs(folder_, kTurnName, fd.get())) {
            return Step::Again;
        }
        turn_ = std::move(fd);
        return Step::Taken;
    }
    if (errno != EAGAIN && errno != EACCES) {
        return fail(lockText("ロックファイルのフォルダ %1 の中の %2 をロックできません（%3）。",
                             {shown_, kTurnName, lockError(errno)}));
    }
    switch (lockHolder(fd.get())) {
    case Holder::Nobody:
        return Step::Again;
    case Holder::User:
        return Step::Wait; // another start's turn
    case Holder::Others:
        return swapAway(fd.get());
    case Holder::Unknown:
        break;
    }
    return fail(lockText("ロックファイルのフォルダ %1 の中の %2 をロックしているプロセスを"
                         "調べられません（%3）。",
                         {shown_, kTurnName, lockError(errno)}));
}

// Puts a fresh, locked file in the place of `old` in one step. The file put
// aside is removed, unless a start of this user's holds it as its turn (it
// got the lock once the other user let go): then the two go back.
LockTurn::Step LockTurn::swapAway(int old) {
    std::string made;
    Descriptor fresh = freshLockedFile(folder_, made);
    if (!fresh.valid()) {
        return fail(lockText("ロックファイルのフォルダ %1 の中に %2 を作成できません（%3）。",
                             {shown_, kTurnName, lockError(errno)}));
    }
    if (::renameat2(folder_, made.c_str(), folder_, kTurnName, RENAME_EXCHANGE) != 0) {
        const int error = errno;
        ::unlinkat(folder_, made.c_str(), 0);
        if (error == ENOENT) {
            return Step::Again;
        }
        if (error == EINVAL) {
            return putAside(old); // a file system that cannot swap two names
        }
        return fail(lockText("ロックファイルのフォルダ %1 の中の %2 を作り直せません（%3）。",
                             {shown_, kTurnName, lockError(error)}));
    }
    if (!namedAs(folder_, made.c_str(), old) || lockHolder(old) == Holder::User) {
        ::renameat2(folder_, made.c_str(), folder_, kTurnName, RENAME_EXCHANGE);
        if (namedAs(folder_, made.c_str(), fresh.get())) {
            ::unlinkat(folder_, made.c_str(), 0);
        }
        return Step::Wait;
    }
    ::unlinkat(folder_, made.c_str(), 0);
    turn_ = std::move(fresh);
    return Step::Taken;
}

// Moves `old` aside under a leftover's name and removes it, where no start of
// this user's holds it: either this start gets its lock first (then no other
// start is in it, and one waiting on it finds that the name leads elsewhere),
// or the kernel names other users alone. A fresh turn takes the name on the
// next try.
LockTurn::Step LockTurn::putAside(int old) {
    if (!namedAs(folder_, kTurnName, old)) {
        return Step::Again;
    }
    if (!writeLock(old) && lockHolder(old) != Holder::Others) {
        return Step::Wait;
    }
    const std::string aside = randomSiblingName(kTurnName);
    if (!aside.empty() && ::renameat(folder_, kTurnName, folder_, aside.c_str()) == 0) {
        ::unlinkat(folder_, aside.c_str(), 0);
    }
    return Step::Again;
}

} // namespace korimaru
