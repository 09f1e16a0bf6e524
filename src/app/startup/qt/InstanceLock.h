#pragma once

// The single-instance lock: a file in a folder only this user can write, held
// by a kernel lock (flock) on it for as long as the run lives. The kernel lets
// go of that lock when its process ends, however it ends, so a file left
// behind by a run that crashed, an empty or garbled file, a file naming a
// process that is gone or is no korimaru, or one this user may not write holds
// nobody: it is taken over (another user's file, which no run of this user
// made, is removed first). A folder, FIFO or link in the file's place is no
// run's lock either and is removed (a folder only when empty). Only a running
// korimaru holding the lock refuses a second start.
//
// No other user can hold a start off or let a second one through. Every
// folder from the home down to the lock is looked at on the way, one name at a
// time and held open: each is this user's or the superuser's and no other
// user can write it (a folder its group may write passes only when that group
// is this user's private group, one named after the user that is the user's
// primary group and lists nobody else), and a link on the way is followed only
// when it is this user's or the superuser's. The lock's own folder and file
// are private: a kernel lock is only as good as the descriptors that can take
// it, and
// another user may have opened a folder or file that was open to them before
// and still hold it. A lock folder that group or others could open is
// therefore replaced by a new, private one (the old one, with whatever lock
// another user took on it, is put aside and removed; it stays beside it,
// under a new name, when it holds anything but the lock file), and a lock
// file that they could open is removed and made anew before it is locked.
// A private lock folder whose own kernel lock only other users hold (made
// private by hand after they opened it) is replaced too. Neither is replaced
// while a korimaru of this user's runs with its lock in them (they
// were opened to others since it started): the process the file names is
// this user's and holds the file open, which no other user can feign.

#include <QString>

namespace korimaru {

class InstanceLock {
public:
    // The lock file every run of this user shares, wherever it was started
    // from: it follows from the account alone (the home folder the password
    // database gives for it, see defaultPathFor), never from the environment
    // ($HOME, $XDG_RUNTIME_DIR, $TMPDIR and the like), which a start from a
    // terminal, su, sudo or ssh sets its own way.
    static QString defaultPath();
    // The lock file for an account whose home folder is `home`:
    // ".local/state/korimaru/korimaru.lock" in it when it is an absolute path
    // naming a folder of this user's own; otherwise (no home, or one that is
    // no folder of this user's) "/tmp/korimaru-<uid>/korimaru.lock".
    // acquire() makes the missing folders, each open to the user only.
    static QString defaultPathFor(const QString& home);

    // The lock file `path`, whose way is looked at from the folder `from`
    // down: `from` itself (reached through links or not) and every folder
    // below it to the lock's. An empty `path` is this user's own lock,
    // defaultPath(), looked at from the home folder (or from /tmp, whose
    // sticky sharing is allowed there only). An empty `from`, or one the lock
    // is not below, is the folder above the lock's own, which is then not
    // looked at itself (only the lock's own folder is). Both are cleaned
    // (QDir::cleanPath) once, and used so everywhere.
    explicit InstanceLock(const QString& path = {}, const QString& from = {});
    ~InstanceLock(); // lets go of the lock and removes the file

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result {
        Held,          // this run holds the lock (also when it already did)
        HeldElsewhere, // another running process holds it
        Unavailable,   // the lock cannot be made: see problem()
    };

    // Takes the lock unless another running process holds it.
    Result acquire();

    QString path() const { return path_; }
    // Why the last acquire() found the lock Unavailable, in Japanese; empty
    // otherwise.
    QString problem() const { return problem_; }

private:
    Result lockIn(int parent, const QByteArray& name);

    QString path_;
    QString from_;
    bool checkFrom_ = true;   // from_ itself is looked at too
    bool sharedFrom_ = false; // from_ is the sticky /tmp, shared by every user
    QString problem_;
    int fd_ = -1;     // the lock file, locked
    int folder_ = -1; // the lock's folder, for removing the file at the end
};

// The start-up road's single-instance test over `lock`: true when another
// instance runs. A lock that cannot be made tells nothing about another
// instance, so it throws StartupRefused instead, carrying the reason (also
// said on the terminal): start-up then ends with its error message and that
// reason, not with "korimaru is already running".
bool anotherInstanceRunning(InstanceLock& lock);

} // namespace korimaru
