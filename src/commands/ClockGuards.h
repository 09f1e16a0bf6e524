#pragma once

// The run-time limits of the commands: one run of the program may last less
// than 24 hours and must stay within one calendar day.

#include "runtime/Session.h"

#include <cstdint>
#include <optional>

namespace korimaru {

enum class ClockGuard {
    RunTime,     // 24 or more hour boundaries since the start
    ClockBack,   // the clock now stands in an earlier hour than at the start
    DateChanged, // the day of the month is not the start's
};

// Hour boundaries crossed from `from` to `to`: the difference of the two times
// each cut to its whole hour (10:59 to 11:00 counts 1). Negative when `to`
// lies in an earlier hour.
int64_t hourBoundaries(LocalDateTime from, LocalDateTime to);

// The first guard that refuses a command at `now` for a run started at
// `start`, tested in the order of the enumeration; none when all pass. The
// date guard compares the day of the month only.
std::optional<ClockGuard> firedClockGuard(LocalDateTime start, LocalDateTime now);

// The guard's message (shown with the information icon).
Text clockGuardMessage(ClockGuard guard);

} // namespace korimaru
