/*
 * Decides from whole clock hours and the day of the month whether a run may still take a command,
 * and supplies the message for a refusal.
 */
#include "commands/ClockGuards.h"

namespace korimaru {

int64_t hourBoundaries(LocalDateTime from, LocalDateTime to) {
    using std::chrono::floor;
    using std::chrono::hours;
    return (floor<hours>(to) - floor<hours>(from)).count();
}

std::optional<ClockGuard> firedClockGuard(LocalDateTime start, LocalDateTime now) {
    const int64_t hours = hourBoundaries(start, now);
    if (hours >= 24) {
        return ClockGuard::RunTime;
    }
    if (hours < 0) {
        return ClockGuard::ClockBack;
    }
    using std::chrono::days;
    using std::chrono::floor;
    using std::chrono::year_month_day;
    // Only 0 to 23 hour boundaries remain here, so `now` lies on the start's date or the next one;
    // neighbouring dates never share a day number, so comparing it alone is enough.
    if (year_month_day(floor<days>(now)).day() != year_month_day(floor<days>(start)).day()) {
        return ClockGuard::DateChanged;
    }
    return std::nullopt;
}

Text clockGuardMessage(ClockGuard guard) {
    switch (guard) {
    case ClockGuard::RunTime:
        return u"korimaru_spを起動してから24時間以上経ちます、一度終了して下さい。";
    case ClockGuard::ClockBack:
        return u"日付時間が正しくありません。";
    case ClockGuard::DateChanged:
        return u"korimaru_spを起動してから日付が変わっています、一度終了して下さい。";
    }
    return {};
}

} // namespace korimaru
