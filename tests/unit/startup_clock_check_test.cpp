// The network clock check: reading a Date header by its fixed positions as
// Japan time, comparing it with the PC clock, and the rotation of the sites.

#include "StartupFixture.h"
#include "app/startup/ClockCheck.h"

#include <gtest/gtest.h>
#include <vector>

using namespace korimaru;
using namespace korimaru::testing;
using namespace std::chrono;

namespace {

LocalDateTime at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return local_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

} // namespace

TEST(StartupClockCheck, DateHeaderIsReadAsGmtAndMovedToJapanTime) {
    struct Case {
        const char16_t* header;
        std::optional<LocalDateTime> japan;
    };
    const Case cases[] = {
        {u"Sun, 06 Nov 1994 08:49:37 GMT", at(1994, 11, 6, 17, 49, 37)},
        // Midnight, month ends, leap days and year ends pass as the calendar does.
        {u"Tue, 31 Dec 2024 15:10:00 GMT", at(2025, 1, 1, 0, 10, 0)},
        {u"Sat, 30 Nov 2024 20:00:00 GMT", at(2024, 12, 1, 5, 0, 0)},
        {u"Wed, 28 Feb 2024 16:30:00 GMT", at(2024, 2, 29, 1, 30, 0)},
        {u"Wed, 28 Feb 2024 14:59:59 GMT", at(2024, 2, 28, 23, 59, 59)},
        // Only the fixed positions are read: weekday and zone do not matter.
        {u"Xyz, 06 Nov 1994 08:49:37 UTC+5", at(1994, 11, 6, 17, 49, 37)},
        {u"Sun, 06 Nov 1994 08:49:37", at(1994, 11, 6, 17, 49, 37)},
        // Month names match exactly, case included.
        {u"Sun, 06 NOV 1994 08:49:37 GMT", std::nullopt},
        {u"Sun, 06 nov 1994 08:49:37 GMT", std::nullopt},
        // The other HTTP date forms put other characters at those positions.
        {u"Sunday, 06-Nov-94 08:49:37 GMT", std::nullopt},
        {u"Sun Nov  6 08:49:37 1994", std::nullopt},
        {u"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
        // Pieces that make no real date or time.
        {u"Fri, 30 Feb 2024 08:49:37 GMT", std::nullopt},
        {u"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {u"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
        {u"Sun, 06 Nov 1994 08-49-37 GMT", std::nullopt},
        {u"Sun, 0x Nov 1994 08:49:37 GMT", std::nullopt},
        {u"Sun, 06 Nov 19a4 08:49:37 GMT", std::nullopt},
        // Short and empty headers (a missing header reads as empty).
        {u"Sun, 06 Nov 1994 08:49", std::nullopt},
        {u"Sun, 06 Nov", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.header));
        EXPECT_EQ(japanMomentOfDateHeader(c.header), c.japan);
    }
}

TEST(StartupClockCheck, PcClockMustShowTheSameDateAndAtMostThirtyMinutesApart) {
    const LocalDateTime japan = at(1994, 11, 6, 17, 49, 37);
    struct Case {
        LocalDateTime pc;
        bool agrees;
    };
    const Case cases[] = {
        {at(1994, 11, 6, 18, 19, 59), true},  // 18:19 - 17:49 = 30
        {at(1994, 11, 6, 18, 20, 0), false},  // 31
        {at(1994, 11, 6, 17, 19, 0), true},   // 30 behind
        {at(1994, 11, 6, 17, 18, 59), false}, // 31 behind
        {at(1994, 11, 6, 17, 49, 37), true},
        {at(1994, 11, 5, 17, 49, 37), false}, // the day before
        {at(1994, 12, 6, 17, 49, 37), false}, // a month on
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clockAgrees(c.pc, japan), c.agrees);
    }
    // Seconds do not count, either way.
    EXPECT_TRUE(clockAgrees(at(1994, 11, 6, 18, 19, 59), at(1994, 11, 6, 17, 49, 0)));
    EXPECT_FALSE(clockAgrees(at(1994, 11, 6, 18, 20, 0), at(1994, 11, 6, 17, 49, 59)));
    // Across midnight the dates decide, however close the times.
    const LocalDateTime newYear = at(2025, 1, 1, 0, 10, 0);
    EXPECT_TRUE(clockAgrees(at(2025, 1, 1, 0, 35, 0), newYear));
    EXPECT_FALSE(clockAgrees(at(2024, 12, 31, 23, 50, 0), newYear));
}

TEST(StartupClockCheck, RotationPutsTheDrawnSiteFirstAndTheOthersInOrder) {
    EXPECT_EQ(clockRotation(0.0f), 1);
    EXPECT_EQ(clockRotation(0.2499999f), 1);
    EXPECT_EQ(clockRotation(0.25f), 2);
    EXPECT_EQ(clockRotation(0.5f), 3);
    EXPECT_EQ(clockRotation(0.75f), 4);
    // The largest single below 1 still gives 4 (single-precision arithmetic
    // would round it up to 5).
    EXPECT_EQ(clockRotation(std::nextafter(1.0f, 0.0f)), 4);
    EXPECT_THROW(clockRotation(1.0f), RuntimeError);
    EXPECT_THROW(clockRotation(-0.1f), RuntimeError);

    EXPECT_EQ(clockSiteOrder(1), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(clockSiteOrder(2), (std::array<int, 4>{2, 1, 3, 4}));
    EXPECT_EQ(clockSiteOrder(3), (std::array<int, 4>{3, 1, 2, 4}));
    EXPECT_EQ(clockSiteOrder(4), (std::array<int, 4>{4, 1, 2, 3}));
    EXPECT_THROW(clockSiteOrder(0), RuntimeError);
    EXPECT_THROW(clockSiteOrder(5), RuntimeError);
}

// One site, asked over HTTP: whatever goes wrong leaves ClockVerified 0 and
// shows nothing.
TEST(StartupClockCheck, OneSiteOverHttpIsSilentOnEveryFailure) {
    using startup_server::DateRule;
    using startup_server::ServerOptions;
    struct Case {
        const char* name;
        std::optional<DateRule> date; // nullopt: the site never answers
        bool verified;
    };
    const Case cases[] = {
        {"agreeing", fixedDate(AgreeingDate), true},
        {"30 minutes behind", fixedDate("Fri, 10 May 2024 02:30:00 GMT"), true},
        {"31 minutes behind", fixedDate("Fri, 10 May 2024 02:29:00 GMT"), false},
        {"31 minutes ahead", fixedDate("Fri, 10 May 2024 03:31:00 GMT"), false},
        {"a day behind", fixedDate("Thu, 09 May 2024 03:00:00 GMT"), false},
        {"malformed", fixedDate("Fri, 10 may 2024 03:00:00 GMT"), false},
        {"RFC 850 form", fixedDate("Friday, 10-May-24 03:00:00 GMT"), false},
        {"missing", DateRule{DateRule::Kind::Missing, {}, {}}, false},
        {"never answers", std::nullopt, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartupFixture f;
        f.s.ClockVerified = !k.verified; // the check must set it either way
        std::string site;
        std::unique_ptr<LocalServer> server;
        std::unique_ptr<SilentServer> silent;
        if (k.date) {
            ServerOptions options;
            options.date = *k.date;
            server = std::make_unique<LocalServer>(options);
            site = server->address("/");
        } else {
            silent = std::make_unique<SilentServer>();
            site = localAddress(silent->port(), "/");
        }
        NetworkClockCheck(f.s, f.c, site);
        EXPECT_EQ(f.s.ClockVerified, k.verified);
        EXPECT_TRUE(f.ui.messages().empty());
        EXPECT_TRUE(f.ui.statusHistory().empty());
        EXPECT_EQ(f.ui.pumpCount(), 2u);
    }
}

TEST(StartupClockCheck, RefusedConnectionAndPlainHttpWithoutPermissionFail) {
    StartupFixture f;
    NetworkClockCheck(f.s, f.c, localAddress(closedPort(), "/"));
    EXPECT_FALSE(f.s.ClockVerified);

    startup_server::ServerOptions options;
    options.date = fixedDate(AgreeingDate);
    LocalServer server(options);
    f.c.settings.allowPlainHttp = false;
    NetworkClockCheck(f.s, f.c, server.address("/"));
    EXPECT_FALSE(f.s.ClockVerified);
    EXPECT_EQ(server.requests("/"), 0);
    f.c.settings.allowPlainHttp = true;
    NetworkClockCheck(f.s, f.c, server.address("/"));
    EXPECT_TRUE(f.s.ClockVerified);
}

// Only the Date header counts, so a body past the client's cap is no reason to
// fail: the transfer stops at the cap and the header is read.
TEST(StartupClockCheck, BodyOverTheCapStillGivesItsDateHeader) {
    startup_server::ServerOptions options;
    options.date = fixedDate(AgreeingDate);
    options.rawPage = std::string(CurlHttpClient::MaxBodyBytes + 1024 * 1024, 'x');
    LocalServer server(options);
    StartupFixture f;
    f.c.settings.timeout = std::chrono::milliseconds{5000};
    NetworkClockCheck(f.s, f.c, server.address("/korimaru/"));
    EXPECT_TRUE(f.s.ClockVerified);
}

// On a slow link the Date header comes at once and the body after it takes
// longer than the whole request may: the check reads the header and never
// waits for the body.
TEST(StartupClockCheck, DateHeaderServesWhileTheBodyStillTrickles) {
    startup_server::ServerOptions options;
    options.date = fixedDate(AgreeingDate);
    options.bodyTrickle = milliseconds{2500}; // its first byte after 2.5 s, its last after 50 s
    LocalServer server(options);
    StartupFixture f;
    f.c.settings.timeout = milliseconds{1000}; // 4 s for the whole request
    const auto start = steady_clock::now();
    NetworkClockCheck(f.s, f.c, server.address("/"));
    EXPECT_TRUE(f.s.ClockVerified);
    EXPECT_LT(steady_clock::now() - start, seconds{2});

    // The client ends such a transfer once the headers are in, and counts it
    // as a response.
    HttpRequestOptions headersOnly = f.c.settings.requestOptions();
    headersOnly.headersOnly = true;
    const HttpResponse r = CurlHttpClient().get(server.address("/"), headersOnly);
    EXPECT_TRUE(r.received) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Date"), AgreeingDate);
    EXPECT_EQ(r.body, "");
}

// A clock site that answers with a redirect korimaru does not follow (to plain
// HTTP, absolute or relative) has answered all the same: its own Date is
// judged, and the address it names is never asked.
TEST(StartupClockCheck, RedirectNotFollowedServesWithItsOwnDate) {
    startup_server::ServerOptions elsewhere;
    elsewhere.date = fixedDate(AgreeingDate);
    LocalServer other(elsewhere);
    struct Case {
        const char* name;
        std::string location;
        const char* date; // the redirect's own
        bool verified;
    };
    const Case cases[] = {
        {"to plain HTTP", other.address("/"), AgreeingDate, true},
        {"relative, on a plain-HTTP site", "/elsewhere", AgreeingDate, true},
        {"its own Date a day behind", other.address("/"), "Thu, 09 May 2024 03:00:00 GMT", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        startup_server::ServerOptions redirecting;
        redirecting.date = fixedDate(k.date);
        redirecting.redirectTo = k.location;
        LocalServer site(redirecting);
        StartupFixture f;
        f.s.ClockVerified = !k.verified;
        NetworkClockCheck(f.s, f.c, site.address("/korimaru/"));
        EXPECT_EQ(f.s.ClockVerified, k.verified);
        EXPECT_EQ(site.requests("/korimaru/"), 1);
        EXPECT_EQ(site.requests("/elsewhere"), 0);
    }
    EXPECT_EQ(other.requests("/"), 0);
}
