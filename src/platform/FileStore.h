#pragma once

// Whole-file access on the machine: whether a file exists, its bytes (up to a
// bound), replacing it, and whether a folder can be written (or making one).
// An interface, so tests can make any step fail. Why links and folders that
// another user owns or can write are judged as they are: see docs/design.md,
// "Safety rules and their reasons" ("Nothing another user can steer").

#include "platform/UserAccount.h"

#include <cstddef>
#include <string>

namespace korimaru {

// Why a file could not be read.
enum class ReadFailure {
    None,
    Missing,      // nothing by that name (or a folder on the way is missing)
    NotAFile,     // a folder, a FIFO, a device or a socket
    NoPermission, // this process may not read it
    TooLarge,     // longer than the bound the caller gave
    LinkLoop,     // symbolic links that lead round in a circle (or too many of them)
    OthersLink,   // a symbolic link that another user owns (only when such links are refused)
    Error,        // any other failure of the system
};

struct FileRead {
    std::string bytes; // empty unless the read succeeded
    ReadFailure failure = ReadFailure::None;
    // Whether a user other than this process's user and the superuser can
    // change the file that was read (anotherUserCanWrite); looked at on
    // the file held open, so it is the file whose bytes these are.
    bool othersCanWrite = false;
    // The same of the folder the file was found in, where the way to it was
    // walked (any Links but Follow): at the end of a link, that is the folder
    // of the link's target.
    bool folderOthersCanWrite = false;
    bool ok() const { return failure == ReadFailure::None; }
};

// Whether a read follows every symbolic link, as the system does, or only
// those this process's user owns (OwnOnly; the superuser's where they stand
// for a folder), or those and the superuser's links wherever they stand
// (OwnOrSuperuser: a file only read, which the superuser may lay out as a
// link to a file of its own, /usr/bin/x.ini leading to /etc/x.ini, say).
enum class Links { Follow, OwnOnly, OwnOrSuperuser };

class FileStore {
public:
    virtual ~FileStore() = default;

    // Whether `path` names something that exists (a file or anything else).
    virtual bool exists(const std::string& path) const = 0;
    // Every byte of the regular file `path` when it holds at most `maxBytes`
    // (TooLarge otherwise; the file's length is looked at first, and no more
    // than maxBytes + 1 bytes are ever read or held). With Links::OwnOnly, no
    // symbolic link that another user owns is followed anywhere on the way
    // (OthersLink): not as the file, nor in place of a folder, whether in
    // `path` itself or in the target of a link followed. The superuser's links
    // are followed where they stand for a folder (a system may rest on them,
    // and no one else can make them), never as the file itself, but with
    // Links::OwnOrSuperuser, where they are followed as the file too. As the system
    // does, at most 40 links are followed (LinkLoop).
    virtual FileRead read(const std::string& path, size_t maxBytes, Links links) const = 0;
    // Whether this process can create and replace files in the folder `path`
    // and no other user can: the folder belongs to this process's user, and
    // no other user can write it (anotherUserCanWrite). A folder that others can
    // write is no place for a file that must be the user's own: anyone there
    // could put a link in the file's place, or take the file away.
    virtual bool folderWritable(const std::string& path) const = 0;
    // Whether a user other than this process's user and the superuser can put
    // files into the folder `path` (anotherUserCanWrite; also when it cannot
    // be looked at): whatever stands
    // there under a name may have been put there by someone else.
    virtual bool othersCanWrite(const std::string& path) const = 0;
    // Whether the lists of accounts and groups can be read whole
    // (accountListsReadable): where not, a group that may write counts as
    // another user's only because it cannot be told private.
    virtual bool accountListsReadable() const = 0;
    // Makes the folder `path` and any missing folder above it (new ones open
    // to this user only); true when it is a folder afterwards.
    virtual bool makeFolder(const std::string& path) = 0;
    // Replaces the file `path` by `bytes` so that a reader sees either the old
    // file or the whole new one, never a part: the bytes go to a temporary file
    // in the same folder, which is then renamed over `path`. A symbolic link
    // of this process's user is written through: the file it leads to is
    // replaced, the link stays. The way to the file is found as read() with
    // Links::OwnOnly finds it, and the folder found is held open until the
    // rename: a link that another user owns, anywhere on the way, is never
    // followed, and neither replaced (the write fails). A read-only file (no
    // write permission at all, or none for this process) is left as it is.
    // False on any failure; the old file is then untouched.
    virtual bool replace(const std::string& path, const std::string& bytes) = 0;
};

// FileStore over the local file system; `accounts` tells which group is the
// user's private one (see anotherUserCanWrite).
class DiskFileStore final : public FileStore {
public:
    explicit DiskFileStore(const AccountDatabase& accounts = systemAccounts())
        : accounts_(&accounts) {}
    bool exists(const std::string& path) const override;
    FileRead read(const std::string& path, size_t maxBytes, Links links) const override;
    bool folderWritable(const std::string& path) const override;
    bool othersCanWrite(const std::string& path) const override;
    bool accountListsReadable() const override;
    bool makeFolder(const std::string& path) override;
    bool replace(const std::string& path, const std::string& bytes) override;

private:
    const AccountDatabase* accounts_;
};

} // namespace korimaru
