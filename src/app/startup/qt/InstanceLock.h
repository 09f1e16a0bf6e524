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

    // Takes the lock unless another running process holds it. True when this
    // run holds it (also when it already did).
    bool tryAcquire();

private:
    QLockFile lock_;
};

} // namespace korimaru
