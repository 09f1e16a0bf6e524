#pragma once

// Who holds a kernel lock on a file, as the kernel records it: the lines of
// /proc/locks that name the file's device and inode, each with the process
// that took the lock, and that process's user. Nothing a file says, and
// nothing another user could write, enters the answer. An interface below,
// so tests can give any record.

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace korimaru {

class ProcessRecord {
public:
    virtual ~ProcessRecord() = default;
    // The kernel's table of locks (/proc/locks); nothing when it cannot be read.
    virtual std::optional<std::string> lockTable() const = 0;
    // The effective user of the process `pid` (its status, or the owner of
    // its /proc folder); nothing when the process is gone or cannot be seen.
    virtual std::optional<uid_t> processUser(long pid) const = 0;
    // Whether the process `pid` holds the file (`device`, `inode`) open; true
    // also when its descriptors cannot be looked at, for it then may.
    virtual bool holdsOpen(long pid, dev_t device, ino_t inode) const = 0;
};

// The record of this system (/proc).
class SystemProcessRecord final : public ProcessRecord {
public:
    std::optional<std::string> lockTable() const override;
    std::optional<uid_t> processUser(long pid) const override;
    bool holdsOpen(long pid, dev_t device, ino_t inode) const override;
};

const ProcessRecord& systemProcesses();

enum class Holders {
    Nobody,     // no flock on the file
    User,       // a process of the user `self` that holds the file open holds a lock on it
    OthersOnly, // flocks, none of them the user's (another user's, or a process gone)
    Unknown,    // the record cannot be read
};

// Who holds a lock on the file `file`, as `record` tells it.
Holders lockHolders(const struct stat& file, uid_t self, const ProcessRecord& record);

} // namespace korimaru
