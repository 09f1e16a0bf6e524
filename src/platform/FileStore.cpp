#include "platform/FileStore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace korimaru {

namespace {

// Closes a descriptor on every path.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    bool close() {
        if (fd_ < 0) {
            return true;
        }
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where `path` leads through its symbolic links, one after the other: the
// last name that is no link (the path itself when it is none), so that a
// replacement goes where the link points and the link stays. A link that
// another user owns ends the walk (OthersLink) when `ownOnly` is set: the walk
// looks at each link's owner itself, so this holds whatever the system's
// protection of links in shared folders (Linux's fs.protected_symlinks) is
// set to. LinkLoop after 40 links, as the system counts.
struct LinkWalk {
    std::string path;
    ReadFailure failure = ReadFailure::None;
};

LinkWalk followLinks(std::string path, bool ownOnly) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return {path};
        }
        if (ownOnly && info.st_uid != ::geteuid()) {
            return {path, ReadFailure::OthersLink};
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) {
            return {path, ReadFailure::Error};
        }
        target.resize(static_cast<size_t>(n));
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    return {path, ReadFailure::LinkLoop};
}

ReadFailure failureOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ReadFailure::Missing;
    case EACCES:
    case EPERM:
        return ReadFailure::NoPermission;
    case ELOOP:
        return ReadFailure::LinkLoop;
    default:
        return ReadFailure::Error;
    }
}

FileRead refused(ReadFailure failure) {
    return {{}, failure};
}

bool longerThan(const struct stat& info, size_t maxBytes) {
    return static_cast<uint64_t>(info.st_size) > maxBytes;
}

} // namespace

bool DiskFileStore::exists(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

FileRead DiskFileStore::read(const std::string& path, size_t maxBytes, Links links) const {
    const bool ownOnly = links == Links::OwnOnly;
    std::string target = path;
    if (ownOnly) {
        LinkWalk walk = followLinks(path, true);
        if (walk.failure != ReadFailure::None) {
            return refused(walk.failure);
        }
        target = std::move(walk.path);
    }
    // Opening a FIFO for reading waits for a writer, perhaps for ever, and a
    // device may do anything on open: only a regular file is opened, and
    // without waiting, in case something else took its place meanwhile. Its
    // length is known before a byte is read, so a file far too long costs
    // nothing. After the walk, the last name was no link: one that takes its
    // place meanwhile is not followed either.
    struct stat named {};
    if ((ownOnly ? ::lstat(target.c_str(), &named) : ::stat(target.c_str(), &named)) != 0) {
        return refused(failureOf(errno));
    }
    if (!S_ISREG(named.st_mode)) {
        return refused(S_ISLNK(named.st_mode) ? ReadFailure::Error : ReadFailure::NotAFile);
    }
    if (longerThan(named, maxBytes)) {
        return refused(ReadFailure::TooLarge);
    }
    Descriptor fd(
        ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (ownOnly ? O_NOFOLLOW : 0)));
    if (!fd.valid()) {
        return refused(ownOnly && errno == ELOOP ? ReadFailure::Error : failureOf(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return refused(ReadFailure::Error);
    }
    if (!S_ISREG(info.st_mode)) {
        return refused(ReadFailure::NotAFile);
    }
    if (longerThan(info, maxBytes)) {
        return refused(ReadFailure::TooLarge);
    }
    // The file may have grown since, or tell a length it does not hold: the
    // reading stops one byte past the bound all the same.
    FileRead result;
    result.bytes.reserve(static_cast<size_t>(info.st_size) + 1);
    char buffer[64 * 1024];
    while (result.bytes.size() <= maxBytes) {
        const size_t wanted = std::min(sizeof buffer, maxBytes - result.bytes.size() + 1);
        const ssize_t n = ::read(fd.get(), buffer, wanted);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return refused(ReadFailure::Error);
        }
        if (n == 0) {
            break;
        }
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
    if (result.bytes.size() > maxBytes) {
        return refused(ReadFailure::TooLarge);
    }
    if (!fd.close()) {
        return refused(ReadFailure::Error);
    }
    return result;
}

bool DiskFileStore::folderWritable(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool DiskFileStore::othersCanWrite(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 || (info.st_uid != ::geteuid() && info.st_uid != 0) ||
           (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool DiskFileStore::makeFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::string parent = folderOf(path);
    if (parent != path && !makeFolder(parent)) {
        return false;
    }
    return ::mkdir(path.c_str(), 0700) == 0 ||
           (errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

bool DiskFileStore::replace(const std::string& path, const std::string& bytes) {
    const LinkWalk walk = followLinks(path, true);
    if (walk.failure != ReadFailure::None) {
        return false;
    }
    const std::string& target = walk.path;
    // The last name is looked at itself: a link that took its place since
    // the walk is no regular file, and is neither followed nor replaced.
    struct stat old {};
    const bool existed = ::lstat(target.c_str(), &old) == 0;
    if (existed && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 ||
                    ::access(target.c_str(), W_OK) != 0)) {
        return false;
    }
    std::string temporary = target + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.valid()) {
        return false;
    }
    // The file keeps its permissions and, as far as this process may give
    // them, its owners; a new one gets the usual rw-r--r-- (mkostemp alone
    // would make it private).
    const mode_t mode = existed ? (old.st_mode & 07777) : 0644;
    if (existed) {
        [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    bool ok = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) {
        // Make the rename itself durable; a failure here loses nothing.
        Descriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.valid()) {
            ::fsync(folder.get());
        }
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

} // namespace korimaru
