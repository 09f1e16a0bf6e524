#pragma once

// The network clock check: asks one web site for a page, reads only the "Date"
// header of the response, takes it as GMT, adds 9 hours for Japan time and
// compares the result with the PC's local clock. The start-up road asks the
// four clock sites in a random rotation until one agrees.

#include "app/startup/StartupContext.h"
#include "runtime/Session.h"
#include "runtime/Text.h"

#include <array>
#include <optional>
#include <string>

namespace korimaru {

// The Japan-time moment of a "Date" header in the RFC 1123 form
// ("Sun, 06 Nov 1994 08:49:37 GMT" gives 1994/11/06 17:49:37). The header is
// cut at fixed character positions: day 6-7, month name 9-11, year 13-16,
// time 18-25; nothing else is read, the zone name included. The month name
// must match "Jan" … "Dec" exactly (case too), and the pieces must be digits
// that make a real date and time of day. nullopt otherwise.
std::optional<LocalDateTime> japanMomentOfDateHeader(TextView header);

// Whether the PC clock agrees with the Japan-time moment: the same calendar
// date, and times of day at most 30 minutes apart once both are cut to whole
// minutes (the seconds are dropped, not rounded).
bool clockAgrees(LocalDateTime pcNow, LocalDateTime japanMoment);

// One run of the check for the whole address `site`: sets ClockVerified to
// whether the site's Date header agrees with the PC clock. The request is a GET
// that ends once the response's headers are in: the body is never read.
// Silent: every failure (no answer, a time-out, no or a malformed header)
// leaves ClockVerified false. Lets the window process its messages twice
// before the request is sent, and the windows take the user's events while it
// runs (StartupQuit leaves from there, a close or a stop during the request
// ending it at once).
void NetworkClockCheck(Session& s, StartupContext& c, const std::string& site);

// The rotation number r (1-4) drawn from a random x with 0 <= x < 1.
int clockRotation(float x);

// The order in which the road asks the four sites (numbered 1-4) for the
// rotation number r: the site r first, then the others in ascending order.
// Another r raises InvalidArgument.
std::array<int, 4> clockSiteOrder(int r);

} // namespace korimaru
