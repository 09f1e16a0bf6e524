#include "platform/FileStore.h"

#include "platform/AnotherUser.h"
#include "platform/Descriptor.h"
#include "platform/PathWalk.h"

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

ReadFailure failureOf(WalkFailure failure) {
    switch (failure) {
    case WalkFailure::None:
        return ReadFailure::None;
    case WalkFailure::Missing:
        return ReadFailure::Missing;
    case WalkFailure::NoPermission:
        return ReadFailure::NoPermission;
    case WalkFailure::LinkLoop:
        return ReadFailure::LinkLoop;
    case WalkFailure::OthersLink:
        return ReadFailure::OthersLink;
    default:
        return ReadFailure::Error;
    }
}

// Where `path` leads once every link on the way that may be followed has
// been (see walkPath): the folder held and the last name in it.
Walked walkOwnLinks(const std::string& path, bool superuserAsFile = false) {
    WalkRules rules;
    rules.superuserLinkAsLast = superuserAsFile;
    return walkPath(path, rules);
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
    const bool ownOnly = links != Links::Follow;
    // With Links::Follow the system resolves the whole path; otherwise the
    // walk does, and the last name is opened in the folder it holds.
    Walked place;
    int folder = AT_FDCWD;
    const char* name = path.c_str();
    if (ownOnly) {
        place = walkOwnLinks(path, links == Links::OwnOrSuperuser);
        if (!place.ok()) {
            return refused(failureOf(place.failure));
        }
        folder = place.folder.get();
        name = place.name.c_str();
    }
    // Opening a FIFO for reading waits for a writer, perhaps for ever, and a
    // device may do anything on open: only a regular file is opened, and
    // without waiting, in case something else took its place meanwhile. Its
    // length is known before a byte is read, so a file far too long costs
    // nothing. After the walk, the last name was no link: one that takes its
    // place meanwhile is not followed either.
    struct stat named {};
    if (::fstatat(folder, name, &named, ownOnly ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
        return refused(failureOf(errno));
    }
    if (!S_ISREG(named.st_mode)) {
        return refused(S_ISLNK(named.st_mode) ? ReadFailure::Error : ReadFailure::NotAFile);
    }
    if (longerThan(named, maxBytes)) {
        return refused(ReadFailure::TooLarge);
    }
    Descriptor fd(
        ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (ownOnly ? O_NOFOLLOW : 0)));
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
    result.othersCanWrite = anotherUserCanWrite(info, *accounts_);
    // The folder the walk found the file in (the link's, when the name was a
    // link): whoever may write it may swap the file for another.
    struct stat folderInfo {};
    result.folderOthersCanWrite = ownOnly && (::fstat(folder, &folderInfo) != 0 ||
                                              anotherUserCanWrite(folderInfo, *accounts_));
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
           info.st_uid == ::geteuid() && !anotherUserCanWrite(info, *accounts_) &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool DiskFileStore::othersCanWrite(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 || anotherUserCanWrite(info, *accounts_);
}

bool DiskFileStore::accountListsReadable() const {
    return korimaru::accountListsReadable(*accounts_);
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

namespace {

// Makes a file of a name no other file has in `folder`, "<name>.XXXXXX" with
// six random letters or digits, open for writing; an invalid descriptor when
// none could be made.
Descriptor makeTemporary(int folder, const std::string& name, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = randomSiblingName(name);
        if (temporary.empty()) {
            return Descriptor();
        }
        Descriptor fd(::openat(folder, temporary.c_str(),
                               O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.valid() || errno != EEXIST) {
            return fd;
        }
    }
    return Descriptor();
}

} // namespace

bool DiskFileStore::replace(const std::string& path, const std::string& bytes) {
    const Walked place = walkOwnLinks(path);
    if (!place.ok()) {
        return false;
    }
    const int folder = place.folder.get();
    const char* name = place.name.c_str();
    // The last name is looked at itself: a link that took its place since
    // the walk is no regular file, and is neither followed nor replaced.
    struct stat old {};
    const bool existed = ::fstatat(folder, name, &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 ||
                    ::faccessat(folder, name, W_OK, 0) != 0)) {
        return false;
    }
    std::string temporary;
    Descriptor fd = makeTemporary(folder, place.name, temporary);
    if (!fd.valid()) {
        return false;
    }
    // The file keeps its permissions and, as far as this process may give
    // them, its owners; a new one gets the usual rw-r--r--.
    const mode_t mode = existed ? (old.st_mode & 07777) : 0644;
    if (existed) {
        [[maybe_unused]] const int ignored = ::fchown(fd.get(), old.st_uid, old.st_gid);
    }
    bool ok = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (ok && ::renameat(folder, temporary.c_str(), folder, name) == 0) {
        // Make the rename itself durable; a failure here loses nothing.
        Descriptor synced(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (synced.valid()) {
            ::fsync(synced.get());
        }
        return true;
    }
    ::unlinkat(folder, temporary.c_str(), 0);
    return false;
}

} // namespace korimaru
