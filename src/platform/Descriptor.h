#pragma once

// What the file code of the lock and of the files korimaru reads and writes
// shares: a descriptor closed on every path, the system's bound on the links
// one path may lead through, and fresh names beside a given one.

#include <string>
#include <unistd.h>
#include <utility>

namespace korimaru {

// The most links one path may lead through, as the system counts them.
inline constexpr int kMaxLinks = 40;

// Closes a descriptor on every path.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.fd_, -1));
        }
        return *this;
    }
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    // Closes it (letting go of a kernel lock taken through it) and holds `fd`.
    void reset(int fd = -1) {
        close();
        fd_ = fd;
    }
    // Closes it; false when the system reports a failure (a write not done).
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

// "<name>.XXXXXX" with six random letters or digits, for a name no other entry
// has yet (the caller makes it with O_EXCL or mkdir and draws again when it
// exists); empty when the system gives no random bytes.
std::string randomSiblingName(const std::string& name);

} // namespace korimaru
