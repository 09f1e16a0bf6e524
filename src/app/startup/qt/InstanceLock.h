#pragma once

// The single-instance lock: a lock file in the user's runtime folder. A run
// that holds it keeps it until it ends; a lock left behind by a run that
// crashed (its process is gone) is taken over.

#include <QLockFile>
#include <QString>

namespace korimaru {

class InstanceLock {
public:
    // The lock file every run of the program shares: "korimaru.lock" in the
    // user's runtime folder (the temporary folder when there is none).
    static QString defaultPath();

    explicit InstanceLock(const QString& path = defaultPath());

    enum class Result {
        Held,          // this run holds the lock (also when it already did)
        HeldElsewhere, // another running process holds it
        Unavailable,   // the lock file cannot be made (a missing or closed folder)
    };

    // Takes the lock unless another running process holds it.
    Result acquire();

    QString path() const { return lock_.fileName(); }

private:
    QLockFile lock_;
};

// The start-up road's single-instance test over `lock`: true when another
// instance runs. A lock file that cannot be made tells nothing about another
// instance, so it throws std::runtime_error instead: start-up then ends with
// its error message, not with "korimaru is already running".
bool anotherInstanceRunning(InstanceLock& lock);

} // namespace korimaru
