#pragma once

// The kernel's locks of the single-instance lock, and the turns between
// starts of one user that look at, make or replace its file at the same time.
//
// Every lock korimaru takes is a write lock of its process on a whole file
// (fcntl F_SETLK, F_WRLCK): one that needs the file open for writing, that
// no other user can have on a private file made fresh. Where it is refused,
// the kernel names the lock in the way (F_GETLK): a read lock or a lock of an
// open file description (no process) is never a start's or a run's, and a
// process lock is this user's where the process's /proc folder is the
// user's. Nothing another user can write or grow is read.
//
// A turn is the lock on the file "korimaru.turn" in the lock's folder, held
// while its name leads to it and removed when the turn ends. One left by a
// start that was killed holds nobody and is taken over; one that another user
// locks (opened while it was open to them) is swapped for a fresh one in one
// step (put aside, where names cannot be swapped); another start's is waited
// on, never for ever.

#include "platform/Descriptor.h"

#include <string>

namespace korimaru {

inline constexpr const char* kTurnName = "korimaru.turn";

// Takes the write lock on the whole of `fd`'s file without waiting; false
// (errno set) where it is refused.
bool writeLock(int fd);

enum class Holder {
    Nobody,  // nothing in the way (any more)
    User,    // a process of this user
    Others,  // a read lock, a lock of no process, another user's process, one gone
    Unknown, // the kernel cannot be asked (no /proc of this process's own)
};

// Who holds the lock in the way of writeLock(fd), as the kernel tells.
Holder lockHolder(int fd);

class LockTurn {
public:
    // Takes the turn in the folder `folder` (shown as `shown`), waiting at
    // most about two seconds for another start's turn to end; check taken().
    LockTurn(int folder, const std::string& shown);
    ~LockTurn(); // ends the turn

    LockTurn(const LockTurn&) = delete;
    LockTurn& operator=(const LockTurn&) = delete;

    bool taken() const { return turn_.valid(); }
    // Why the turn could not be taken, in Japanese.
    const std::string& problem() const { return problem_; }

private:
    enum class Step { Again, Taken, Wait, Failed };
    Step tryOnce();
    Step swapAway(int old);
    Step putAside(int old);
    Step fail(const std::string& problem);

    int folder_;
    std::string shown_;
    Descriptor turn_;
    std::string problem_;
};

} // namespace korimaru
