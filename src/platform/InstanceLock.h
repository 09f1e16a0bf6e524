#pragma once

// The single-instance lock: one file per user account, "korimaru.lock" in a
// folder only that user can open, held by the kernel's write lock of the run
// (LockTurn.h) for as long as it lives. The kernel lets go of it when the
// process ends, however it ends, so nothing is ever stale, and nothing is
// ever waited on for ever.
//
// Whether a korimaru of this user runs is asked of the kernel about the lock
// file itself, through the descriptor held: the lock in the way and its
// process, this user's or not; asked again before the answer is yes. Nothing
// the file says counts. A lock that only other users hold (taken while the
// file was open to them) is no running korimaru: the file is then made anew,
// as is any file that is not one a run of this user's would hold (another
// user's, one that others may open, one with a second name, a FIFO or a link
// in its place).
//
// No other user can hold a start off or let a second one through: every
// folder from / down to the lock's is looked at on the way (walkPath,
// judged: this user's or the superuser's, and no other user can write it),
// the lock's own folder is made private whatever its modes were, and starts
// that run at the same time take turns (LockTurn) there.

#include "platform/Descriptor.h"
#include "platform/UserAccount.h"

#include <string>
#include <sys/stat.h>

namespace korimaru {

inline constexpr const char* kLockFileName = "korimaru.lock";

// Where a lock lives: the file `folder`/korimaru.lock below `way` below the
// folder `from`, whose way is looked at from / down.
struct LockPlace {
    std::string from;         // the home, /run/user/<uid>, or the shared /tmp
    bool sharedFrom = false;  // `from` is the shared /tmp, where anyone may make names
    std::string way;          // folders between `from` and the lock's folder ("" for none)
    std::string folder;       // the lock's own folder, made where missing
    std::string path() const; // empty for no place
};

// This user's lock, from the password database alone (never from $HOME,
// $XDG_RUNTIME_DIR, $TMPDIR or the like, which each start may set its own
// way): ".local/state/korimaru/korimaru.lock" in the home folder the database
// gives for the user when that is an absolute path naming a folder of the
// user's own; for an account with no entry or no home of its own (none
// there, or another user's), "korimaru/korimaru.lock" in /run/user/<uid>
// where that is the user's private folder, else
// "/tmp/korimaru-<uid>/korimaru.lock". Empty `problem` unless a look-up (of
// the account, or of the home) failed; then there is no place, and `problem`
// says why in Japanese.
struct PlaceLookUp {
    LockPlace place;
    std::string problem;
};
PlaceLookUp userLockPlace(const AccountDatabase& accounts);

class InstanceLock {
public:
    // This user's own lock (userLockPlace).
    explicit InstanceLock(const AccountDatabase& accounts = systemAccounts());
    // The lock at `place`.
    InstanceLock(LockPlace place, const AccountDatabase& accounts);
    ~InstanceLock() = default; // closing the file lets go of the lock

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result {
        Held,          // this run holds the lock (also when it already did)
        HeldElsewhere, // a korimaru of this user holds it
        Unavailable,   // the lock cannot be made: see problem()
    };

    // Takes the lock unless a korimaru of this user holds it.
    Result acquire();

    std::string path() const { return place_.path(); }
    // Why the last acquire() found the lock Unavailable, in Japanese (UTF-8);
    // empty otherwise.
    const std::string& problem() const { return problem_; }

private:
    Result unavailable(std::string problem);
    Descriptor openLockFolder(int parent, const std::string& parentShown);
    Result lockIn(int folder);
    Result lockFound(int folder, const struct stat& found);
    Result makeAnew(int folder);

    LockPlace place_;
    std::string problem_;
    const AccountDatabase& accounts_;
    Descriptor file_; // the lock file, locked
};

} // namespace korimaru
