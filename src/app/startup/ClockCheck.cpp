#include "app/startup/ClockCheck.h"

#include <cstdlib>
#include <exception>

namespace korimaru {

namespace {

constexpr std::array<TextView, 12> MonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                 u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// The whole number written by `t`'s characters, all decimal digits; nullopt
// when one is not.
std::optional<int> digitsValue(TextView t) {
    if (t.empty()) {
        return std::nullopt;
    }
    int value = 0;
    for (char16_t c : t) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

std::optional<LocalDateTime> japanMomentOfDateHeader(TextView header) {
    using namespace std::chrono;
    // The day, month name and time are fixed-width fields: a short header pads
    // them with blanks (which then fail the digit tests).
    const Text dayText = fixedWidth(mid(header, 6, 2), 2);
    const Text monthText = fixedWidth(mid(header, 9, 3), 3);
    const Text yearText = mid(header, 13, 4);
    const Text timeText = fixedWidth(mid(header, 18, 8), 8);

    unsigned month = 0;
    for (size_t i = 0; i < MonthNames.size(); ++i) {
        if (monthText == MonthNames[i]) {
            month = static_cast<unsigned>(i + 1);
        }
    }
    if (month == 0 || yearText.size() != 4 || timeText[2] != u':' || timeText[5] != u':') {
        return std::nullopt;
    }
    const auto yearValue = digitsValue(yearText);
    const auto dayValue = digitsValue(dayText);
    const auto hour = digitsValue(TextView(timeText).substr(0, 2));
    const auto minute = digitsValue(TextView(timeText).substr(3, 2));
    const auto second = digitsValue(TextView(timeText).substr(6, 2));
    if (!yearValue || !dayValue || !hour || !minute || !second || *yearValue < 100 || *hour > 23 ||
        *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    const year_month_day date{year{*yearValue}, std::chrono::month{month},
                              day{static_cast<unsigned>(*dayValue)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    const LocalDateTime gmt = local_days{date} + hours{*hour} + minutes{*minute} + seconds{*second};
    return gmt + hours{9};
}

bool clockAgrees(LocalDateTime pcNow, LocalDateTime japanMoment) {
    using namespace std::chrono;
    const auto pcDay = floor<days>(pcNow);
    const auto japanDay = floor<days>(japanMoment);
    if (pcDay != japanDay) {
        return false;
    }
    const auto pcMinute = floor<minutes>(pcNow - pcDay);
    const auto japanMinute = floor<minutes>(japanMoment - japanDay);
    return std::abs((pcMinute - japanMinute).count()) <= 30;
}

void NetworkClockCheck(Session& s, StartupContext& c, const std::string& site) {
    s.ClockVerified = false;
    bool verified = false;
    try {
        startupPump(s, c.ui); // the request is being made
        startupPump(s, c.ui); // its time-outs are set; it goes out next
        // Neither the status nor the body matters: any response with a Date
        // header serves, an error page included. The body is never read: on a
        // slow link a large page would outlast the time-out and take the Date
        // header, which came at once, down with it.
        HttpRequestOptions options = c.settings.requestOptions();
        options.headersOnly = true;
        const HttpResponse response = startupRequest(s, c, site, options);
        const std::optional<std::string> date =
            response.received ? response.header("Date") : std::nullopt;
        const auto japan = japanMomentOfDateHeader(date ? fromUtf8(*date) : Text{});
        verified = japan && clockAgrees(c.clock.now(), *japan);
    } catch (const std::exception&) {
        verified = false; // a failing step only means: not confirmed
    }
    s.ClockVerified = verified;
}

int clockRotation(float x) {
    // Worked in double: in single precision the largest x below 1 would round
    // x * 4 + 1 up to 5.
    const double r = static_cast<double>(x) * 4.0 + 1.0;
    if (!(x >= 0.0f && x < 1.0f)) {
        raise(ErrorKind::InvalidArgument, "random number outside [0, 1)");
    }
    return static_cast<int>(r); // 1 <= r < 5, so truncation is Int
}

std::array<int, 4> clockSiteOrder(int r) {
    switch (r) {
    case 1:
        return {1, 2, 3, 4};
    case 2:
        return {2, 1, 3, 4};
    case 3:
        return {3, 1, 2, 4};
    case 4:
        return {4, 1, 2, 3};
    default:
        raise(ErrorKind::InvalidArgument, "clock rotation outside 1-4");
    }
}

} // namespace korimaru
