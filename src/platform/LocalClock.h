#pragma once

// The PC's local date and time, as its clock shows it (the wall clock of the
// machine's time zone, to the second). An interface, so tests can set the time.

#include "runtime/Session.h"

namespace korimaru {

class LocalClock {
public:
    virtual ~LocalClock() = default;
    virtual LocalDateTime now() const = 0;
};

// The machine's clock in its configured time zone (TZ, /etc/localtime).
class SystemLocalClock final : public LocalClock {
public:
    LocalDateTime now() const override;
};

// A clock that shows the time it was given.
class FixedLocalClock final : public LocalClock {
public:
    explicit FixedLocalClock(LocalDateTime at) : at_(at) {}
    void set(LocalDateTime at) { at_ = at; }
    LocalDateTime now() const override { return at_; }

private:
    LocalDateTime at_;
};

} // namespace korimaru
