#pragma once

// Whole-file access on the machine: whether a file exists, its length, its
// bytes, replacing it, and whether a folder can be written (or making one).
// An interface, so tests can make any step fail.

#include <cstdint>
#include <optional>
#include <string>

namespace korimaru {

class FileStore {
public:
    virtual ~FileStore() = default;

    // Whether `path` names something that exists (a file or anything else).
    virtual bool exists(const std::string& path) const = 0;
    // The length in bytes of the regular file `path`; nullopt when it is not
    // one or cannot be examined.
    virtual std::optional<uint64_t> length(const std::string& path) const = 0;
    // Every byte of the regular file `path`; nullopt on any failure.
    virtual std::optional<std::string> readAll(const std::string& path) const = 0;
    // Whether this process can create and replace files in the folder `path`.
    virtual bool folderWritable(const std::string& path) const = 0;
    // Makes the folder `path` and any missing folder above it (new ones open
    // to this user only); true when it is a folder afterwards.
    virtual bool makeFolder(const std::string& path) = 0;
    // Replaces the file `path` by `bytes` so that a reader sees either the old
    // file or the whole new one, never a part: the bytes go to a temporary file
    // in the same folder, which is then renamed over `path`. A symbolic link
    // is written through: the file it leads to is replaced, the link stays. A
    // read-only file (no write permission at all, or none for this process)
    // is left as it is. False on any failure; the old file is then untouched.
    virtual bool replace(const std::string& path, const std::string& bytes) = 0;
};

// FileStore over the local file system.
class DiskFileStore final : public FileStore {
public:
    bool exists(const std::string& path) const override;
    std::optional<uint64_t> length(const std::string& path) const override;
    std::optional<std::string> readAll(const std::string& path) const override;
    bool folderWritable(const std::string& path) const override;
    bool makeFolder(const std::string& path) override;
    bool replace(const std::string& path, const std::string& bytes) override;
};

} // namespace korimaru
