#include "platform/FileStore.h"

#include "platform/Descriptor.h"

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

// A folder held open and a name in it: where a path leads once every
// symbolic link on the way has been followed (the name itself is no link, or
// names nothing yet).
struct Place {
    Descriptor folder;
    std::string name;
    ReadFailure failure = ReadFailure::None;
};

// Walks `path` one name at a time from the root folder (or the working
// folder), each name looked at itself and never through a link, and follows
// only the symbolic links this process's user owns: a link that another user
// owns ends the walk (OthersLink), whether it stands for the file or for a
// folder on the way, in `path` or in a link's target. The superuser's links
// are followed where they stand for folders (/home leading to /usr/home, say):
// no one else can make them, and a system may rest on them. The walk looks at
// each link's owner itself, so this holds whatever the system's protection of
// links in shared folders (Linux's fs.protected_symlinks) is set to. Each
// folder is held open from the moment it is looked at: a link put in its
// place afterwards leads nowhere, for the walk goes on from the folder held,
// and the caller opens, makes or renames the last name in it. With
// `superuserAsFile`, the superuser's link is followed as the last name too.
Place walkOwnLinks(const std::string& path, bool superuserAsFile = false) {
    Place place;
    if (path.empty()) {
        place.failure = ReadFailure::Missing;
        return place;
    }
    const auto start = [&place](const std::string& from) {
        place.folder = Descriptor(
            ::openat(AT_FDCWD, from.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!place.folder.valid()) {
            place.failure = failureOf(errno);
        }
        return place.folder.valid();
    };
    if (!start(path)) {
        return place;
    }
    std::string rest = path; // what is left to walk, from place.folder
    int links = 0;
    for (;;) {
        const size_t from = rest.find_first_not_of('/');
        if (from == std::string::npos) {
            place.name.assign(1, '.'); // the folder itself ("/", say)
            return place;
        }
        const size_t to = std::min(rest.find('/', from), rest.size());
        std::string name = rest.substr(from, to - from);
        rest.erase(0, to);
        const bool last = rest.find_first_not_of('/') == std::string::npos;
        // As the system reads a path, a name with a slash after it stands for
        // a folder: "notes.txt/" names no file, and makes none.
        const bool folderOnly = !rest.empty();
        Descriptor entry(
            ::openat(place.folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid()) {
            if (last && errno == ENOENT && !folderOnly) {
                place.name = std::move(name); // not there (yet)
                return place;
            }
            place.failure = failureOf(errno);
            return place;
        }
        struct stat info {};
        if (::fstat(entry.get(), &info) != 0) {
            place.failure = ReadFailure::Error;
            return place;
        }
        if (S_ISLNK(info.st_mode)) {
            // The owner and the target are both read from the link held
            // open: they belong to the same link.
            if (info.st_uid != ::geteuid() && (info.st_uid != 0 || (last && !superuserAsFile))) {
                place.failure = ReadFailure::OthersLink;
                return place;
            }
            if (++links > kMaxLinks) {
                place.failure = ReadFailure::LinkLoop;
                return place;
            }
            std::string target(PATH_MAX, '\0');
            const ssize_t n = ::readlinkat(entry.get(), "", target.data(), target.size());
            if (n <= 0 || static_cast<size_t>(n) >= target.size()) {
                place.failure = ReadFailure::Error;
                return place;
            }
            target.resize(static_cast<size_t>(n));
            if (target.front() == '/' && !start(target)) {
                return place;
            }
            rest = target + rest;
            continue;
        }
        if (folderOnly && !S_ISDIR(info.st_mode)) {
            place.failure = ReadFailure::Missing; // as the system says ENOTDIR
            return place;
        }
        if (last) {
            place.name = std::move(name);
            return place;
        }
        place.folder = std::move(entry);
    }
}

FileRead refused(ReadFailure failure) {
    return {{}, failure};
}

bool longerThan(const struct stat& info, size_t maxBytes) {
    return static_cast<uint64_t>(info.st_size) > maxBytes;
}

// Whether a user other than this process's user and the superuser can change
// what `info` describes: another user owns it, or its group or others may
// write it.
bool othersMayWrite(const struct stat& info) {
    return (info.st_uid != ::geteuid() && info.st_uid != 0) ||
           (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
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
    Place place;
    int folder = AT_FDCWD;
    const char* name = path.c_str();
    if (ownOnly) {
        place = walkOwnLinks(path, links == Links::OwnOrSuperuser);
        if (place.failure != ReadFailure::None) {
            return refused(place.failure);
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
    result.othersCanWrite = othersMayWrite(info);
    // The folder the walk found the file in (the link's, when the name was a
    // link): whoever may write it may swap the file for another.
    struct stat folderInfo {};
    result.folderOthersCanWrite =
        ownOnly && (::fstat(folder, &folderInfo) != 0 || othersMayWrite(folderInfo));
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
    return ::stat(path.c_str(), &info) != 0 || othersMayWrite(info);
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
    const Place place = walkOwnLinks(path);
    if (place.failure != ReadFailure::None) {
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
