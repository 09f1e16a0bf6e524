#pragma once

// The single-instance lock: one file per user account, "korimaru.lock" in a
// folder only that user can open, held by a kernel lock (flock) for as long as
// the run lives. The kernel lets go of that lock when its process ends,
// however it ends, so nothing is ever stale for long, and nothing is ever
// waited on for ever.
//
// Whether a korimaru of this user runs is asked of the kernel's record of
// lock holders alone (LockHolders): a lock on the file that a process of the
// user holds, with the file open. Nothing the file says counts, and a lock
// that only other users hold (taken while the file was open to them) is no
// running korimaru: the file is then made anew, as is any file that is not
// one a run of this user's would hold (another user's, one that others may
// open, one with a second name, a FIFO or a link in its place).
//
// No other user can hold a start off or let a second one through: every
// folder from the home down to the lock's is looked at on the way
// (walkFrom, judged: this user's or the superuser's, and no other user can
// write it), the lock's own folder is made private whatever its modes were,
// and starts that run at the same time take turns (LockTurn) through a
// folder no other user can ever have opened.

#include "platform/Descriptor.h"
#include "platform/LockHolders.h"
#include "platform/UserAccount.h"

#include <string>

namespace korimaru {

inline constexpr const char* kLockFileName = "korimaru.lock";

// Where a lock lives: the file `folder`/korimaru.lock below `way` below the
// folder `from`, whose way is looked at from `from` down.
struct LockPlace {
    std::string from;         // the home, or the shared /tmp
    bool sharedFrom = false;  // `from` is the sticky /tmp, allowed there only
    std::string way;          // folders between `from` and the lock's folder ("" for none)
    std::string folder;       // the lock's own folder, made where missing
    std::string path() const; // empty for no place
};

// This user's lock, from the password database alone (never from $HOME,
// $XDG_RUNTIME_DIR, $TMPDIR or the like, which each start may set its own
// way): ".local/state/korimaru/korimaru.lock" in the home folder the database
// gives for the user when that is an absolute path naming a folder of the
// user's own; "/tmp/korimaru-<uid>/korimaru.lock" for an account with no
// entry or no home of its own. Empty `problem` unless the look-up failed;
// then there is no place, and `problem` says why in Japanese.
struct PlaceLookUp {
    LockPlace place;
    std::string problem;
};
PlaceLookUp userLockPlace(const AccountDatabase& accounts);

class InstanceLock {
public:
    // This user's own lock (userLockPlace).
    explicit InstanceLock(const AccountDatabase& accounts = systemAccounts(),
                          const ProcessRecord& record = systemProcesses());
    // The lock at `place`.
    InstanceLock(LockPlace place, const AccountDatabase& accounts,
                 const ProcessRecord& record = systemProcesses());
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
    Descriptor openLockFolder(int parent, const std::string& shown);
    Result lockIn(int folder);
    Result lockFound(int folder, const struct stat& found);
    Result makeAnew(int folder);

    LockPlace place_;
    std::string problem_;
    const AccountDatabase& accounts_;
    const ProcessRecord& record_;
    Descriptor file_; // the lock file, locked
};

} // namespace korimaru
