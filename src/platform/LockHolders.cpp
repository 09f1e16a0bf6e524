#include "platform/LockHolders.h"

#include "platform/Descriptor.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace korimaru {

namespace {

std::optional<std::string> readSmallFile(const std::string& path) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return text;
        }
        if (text.size() > (size_t{16} << 20)) {
            return std::nullopt; // a part would pass for the whole
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

struct LockLine {
    long pid = 0;
    std::string device; // "major:minor" in hexadecimal, as the table writes it
    unsigned long long inode = 0;
};

// "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->"
// after the number and holds nothing yet. Only flock's lines count: a lock of
// another kind (POSIX, OFD, a lease) never keeps a flock from a start, so
// its holder holds no lock of korimaru's.
std::optional<LockLine> parseLine(const std::string& line) {
    std::istringstream fields(line);
    std::string number, kind, advisory, access, pid, where;
    if (!(fields >> number >> kind) || kind != "FLOCK" ||
        !(fields >> advisory >> access >> pid >> where)) {
        return std::nullopt;
    }
    const auto colon = where.find_last_of(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    try {
        return LockLine{std::stol(pid), where.substr(0, colon),
                        std::stoull(where.substr(colon + 1))};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string deviceOf(dev_t device) {
    char text[32];
    std::snprintf(text, sizeof text, "%02x:%02x", ::major(device), ::minor(device));
    return text;
}

// The table's lines on the file's inode. Some file systems (btrfs for one)
// show another device there than stat gives: where no line names the
// file's own device, every line on its inode is the file's.
std::vector<LockLine> linesOn(const std::string& table, const struct stat& file) {
    std::vector<LockLine> onInode;
    std::vector<LockLine> onFile;
    std::istringstream lines(table);
    const std::string device = deviceOf(file.st_dev);
    for (std::string line; std::getline(lines, line);) {
        const std::optional<LockLine> lock = parseLine(line);
        if (lock && lock->inode == static_cast<unsigned long long>(file.st_ino)) {
            (lock->device == device ? onFile : onInode).push_back(*lock);
        }
    }
    return onFile.empty() ? onInode : onFile;
}

} // namespace

std::optional<std::string> SystemProcessRecord::lockTable() const {
    return readSmallFile("/proc/locks");
}

std::optional<uid_t> SystemProcessRecord::processUser(long pid) const {
    const std::string folder = "/proc/" + std::to_string(pid);
    const std::optional<std::string> status = readSmallFile(folder + "/status");
    // "Uid:" lists the real, effective, saved and file system user.
    const auto at = status ? status->find("\nUid:") : std::string::npos;
    if (at != std::string::npos) {
        std::istringstream users(status->substr(at + 5));
        unsigned long real = 0;
        unsigned long effective = 0;
        if (users >> real >> effective) {
            return static_cast<uid_t>(effective);
        }
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return info.st_uid;
    }
    return std::nullopt;
}

bool SystemProcessRecord::holdsOpen(long pid, dev_t device, ino_t inode) const {
    DIR* open = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (open == nullptr) {
        // A process of the user's that cannot be looked into (one that
        // changed its user without a new program) may hold it.
        return errno != ENOENT;
    }
    bool holds = false;
    while (const dirent* entry = ::readdir(open)) {
        struct stat target {};
        if (::fstatat(::dirfd(open), entry->d_name, &target, 0) == 0 && target.st_dev == device &&
            target.st_ino == inode) {
            holds = true;
            break;
        }
    }
    ::closedir(open);
    return holds;
}

const ProcessRecord& systemProcesses() {
    static const SystemProcessRecord record;
    return record;
}

Holders lockHolders(const struct stat& file, uid_t self, const ProcessRecord& record) {
    const std::optional<std::string> table = record.lockTable();
    if (!table) {
        return Holders::Unknown;
    }
    const std::vector<LockLine> lines = linesOn(*table, file);
    for (const LockLine& lock : lines) {
        // A process of the user's that has the file open: a process gone, or
        // one that only shares the number of one gone, does not.
        if (lock.pid > 0 && record.processUser(lock.pid) == self &&
            record.holdsOpen(lock.pid, file.st_dev, file.st_ino)) {
            return Holders::User;
        }
    }
    return lines.empty() ? Holders::Nobody : Holders::OthersOnly;
}

} // namespace korimaru
