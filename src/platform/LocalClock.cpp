#include "platform/LocalClock.h"

#include <ctime>

namespace korimaru {

LocalDateTime SystemLocalClock::now() const {
    const std::time_t utc = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&utc, &local) == nullptr) {
        // No local zone can be worked out: the wall clock is then UTC.
        return LocalDateTime{std::chrono::seconds{utc}};
    }
    using namespace std::chrono;
    const local_days day{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

} // namespace korimaru
