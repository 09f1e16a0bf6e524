#pragma once

// Turns between starts of one user that look at, make or replace the
// single-instance lock file at the same time. A turn is the kernel lock
// (flock) on the folder "korimaru.turn" in the lock's folder, held while its
// name leads to it: a start makes that folder fresh (open to this user only,
// in a folder only this user can write, so no other user can ever have
// opened it) and removes it when its turn ends. One left by a start that was
// killed holds nobody, and the next start takes it over; one that has a past
// (another user's lock on it, or modes that let others open it) is swapped
// for a fresh one in one step (put aside, where names cannot be swapped),
// never waited on.

#include "platform/Descriptor.h"
#include "platform/LockHolders.h"

#include <string>

namespace korimaru {

inline constexpr const char* kTurnName = "korimaru.turn";

class LockTurn {
public:
    // Takes the turn in the folder `folder` (shown as `shown`), waiting at
    // most about two seconds for another start's turn to end; check taken().
    LockTurn(int folder, const std::string& shown, const ProcessRecord& record);
    ~LockTurn(); // ends the turn

    LockTurn(const LockTurn&) = delete;
    LockTurn& operator=(const LockTurn&) = delete;

    bool taken() const { return turn_.valid(); }
    // Why the turn could not be taken, in Japanese.
    const std::string& problem() const { return problem_; }

private:
    enum class Step { Again, Taken, Wait, Failed };
    Step tryOnce();
    Step takeOver(Descriptor fd);
    Step swapAway(const struct stat& old);
    Step putAside(const struct stat& old);
    void fail(const std::string& problem);

    int folder_;
    std::string shown_;
    const ProcessRecord& record_;
    Descriptor turn_;
    std::string problem_;
};

} // namespace korimaru
