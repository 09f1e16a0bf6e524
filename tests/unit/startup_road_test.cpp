// The whole start-up road against local servers on 127.0.0.1: every way it can
// end, each as a case of one table, and the order of what it does.

#include "StartupFixture.h"
#include "app/startup/StartupMessages.h"
#include "app/startup/StartupPage.h"
#include "app/startup/StartupRoad.h"
#include "tables/BuildStartupTables.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace korimaru;
using namespace korimaru::testing;
using startup_server::DateRule;
using startup_server::ServerOptions;

namespace {

// Where the clock sites point.
enum class Sites { Agreeing, NoServer, Silent, Off31Minutes, OffADay, Malformed, Missing };
// Where the page points.
enum class Page { Served, NoServer, Silent };

// The defaults describe a road that goes well: agreeing clock, served page, no log file, Ready, no
// message, no notice. A case therefore names only what differs from that. The table uses
// designated initializers, so the struct has to stay an aggregate and the cases must name fields
// in the order declared here.
struct RoadCase {
    const char* name;
    Sites sites = Sites::Agreeing;
    Page page = Page::Served;
    ServerOptions pageServer = {};
    std::optional<std::string> logFile = {}; // InfoLog.txt's bytes, when there is one
    StartupOutcome outcome = StartupOutcome::Ready;
    // Compared as a whole list, so a missing, extra or reordered message fails the case.
    std::vector<Text> messages = {};
    // nullopt expects that no notice window opens, while u"" expects one that opens with empty
    // text. The empty-notice cases depend on this difference.
    std::optional<Text> notice = {}; // the notice window opened with this text
};

// The notice is given as UTF-8, which is why the long notice goes through toUtf8 first.
ServerOptions withNotice(std::string notice) {
    ServerOptions options;
    options.notice = std::move(notice);
    return options;
}

// The page carries both a code and a notice, so one helper serves both outcomes: a matching code
// ends the road with no notice window, and "OTHER01" lets the notice through.
ServerOptions withStop(std::string code, std::string notice) {
    ServerOptions options = withNotice(std::move(notice));
    options.stopCode = std::move(code);
    return options;
}

ServerOptions raw(std::string page) {
    ServerOptions options;
    options.rawPage = std::move(page);
    return options;
}

// A Shift-JIS page with bytes that are no code page 932 text before `tail`,
// served with `charset` named in its Content-Type ("" names none).
ServerOptions brokenPage(const std::string& charset, const Text& tail) {
    ServerOptions options;
    // 0x85 is a lead byte in code page 932, and the first letter of either tail ("U" or "k") lies
    // in the trail byte range. A decoder that dropped the pair would swallow that letter and the
    // marker would no longer be found, so the cases using this page show that only the bad byte is
    // lost.
    options.rawPage = sjis(u"<HTML><BODY>") + "\x80\xFF\x85" + sjis(tail + u"</BODY></HTML>");
    options.rawPageCharset = charset;
    return options;
}

// Makes an owning Text from a message constant, because the expected lists hold Text and the
// conversion from a view has to be explicit.
Text t(TextView v) {
    return Text(v);
}

// Runs the road for one case, with its servers, and returns the fixture.
struct RoadRun {
    // The fixture and the servers are members so that they outlive the road: a test can still read
    // the session, the windows and the recorded requests once the constructor has returned.
    StartupFixture f;
    std::unique_ptr<LocalServer> clockServer;
    std::unique_ptr<LocalServer> pageServer;
    std::unique_ptr<SilentServer> silent;
    StartupOutcome outcome{};

    // `arrange` adjusts the fixture just before the road runs.
    explicit RoadRun(const RoadCase& k, const std::function<void(StartupFixture&)>& arrange = {}) {
        // Everything the road reads is set up before it starts: the clock sites, the page address,
        // the log file, and last the caller's `arrange`. The date chosen here matters only when a
        // clock server is made from it below.
        ServerOptions clock;
        switch (k.sites) {
        case Sites::Agreeing:
            clock.date = fixedDate(AgreeingDate);
            break;
        case Sites::Off31Minutes:
            // A minute past the half hour, counted from the 03:00:00 that the other dates in this
            // switch carry.
            clock.date = fixedDate("Fri, 10 May 2024 03:31:00 GMT");
            break;
        case Sites::OffADay:
            // The time of day is the same and the weekday fits the new date, so the text is well
            // formed and only the day can make the check refuse it. A comparison of clock times
            // alone would let it through.
            clock.date = fixedDate("Sat, 11 May 2024 03:00:00 GMT");
            break;
        case Sites::Malformed:
            // Only the capitals in "MAY" are wrong. Month names in an HTTP date are
            // case-sensitive, so this must count as unreadable even though the moment it names
            // would be acceptable.
            clock.date = fixedDate("Fri, 10 MAY 2024 03:00:00 GMT");
            break;
        case Sites::Missing:
            clock.date = DateRule{DateRule::Kind::Missing, {}, {}};
            break;
        // No clock server is made for these two, so the date stays as it was constructed and is
        // not used.
        case Sites::NoServer:
        case Sites::Silent:
            break;
        }
        // One silent server can stand behind both the clock sites and the page. It has to exist
        // before either branch below asks for its port.
        if (k.sites == Sites::Silent || k.page == Page::Silent) {
            silent = std::make_unique<SilentServer>();
        }
        if (k.sites == Sites::NoServer) {
            // All the clock sites share one port where nothing listens, so the check fails
            // whichever site it starts with.
            const int port = closedPort();
            for (auto& site : f.c.settings.clockSites) {
                site = localAddress(port, "/");
            }
        } else if (k.sites == Sites::Silent) {
            for (auto& site : f.c.settings.clockSites) {
                site = localAddress(silent->port(), "/");
            }
        } else {
            clockServer = std::make_unique<LocalServer>(clock);
            // One server answers for the clock sites, so a bad date is bad at each of them and no
            // later site can rescue the check.
            f.clockSitesAt(*clockServer);
        }
        switch (k.page) {
        case Page::Served:
            pageServer = std::make_unique<LocalServer>(k.pageServer);
            f.c.settings.page = pageServer->address("/korimaru/");
            break;
        case Page::NoServer:
            f.c.settings.page = localAddress(closedPort(), "/korimaru/");
            break;
        case Page::Silent:
            f.c.settings.page = localAddress(silent->port(), "/korimaru/");
            break;
        }
        // This tests whether the case has a log, not whether the log has content: "" still writes
        // an empty file, while nullopt leaves the file missing.
        if (k.logFile) {
            writeBytes(f.logPath(), *k.logFile);
        }
        // Called after the settings are filled in, so it can override them, for example with a
        // longer time-out. An empty std::function tests false and is skipped.
        if (arrange) {
            arrange(f);
        }
        // The road runs to its end inside the constructor, so a RoadRun that exists already holds
        // the final outcome.
        outcome = StartupRoad(f.s, f.c);
    }
};

} // namespace

// Runs each row of the table on its own fixture and servers, then checks the outcome, the
// messages, the notice window and the session flags. To cover a new ending, add a row; the checks
// after the run depend only on the expected outcome, messages and notice.
TEST(StartupRoad, EveryWayTheRoadEnds) {
    const Text code(RemoteStopCode);
    // 600 characters are cut to 500 before the page's line break is reached, so the expected
    // notice has no CR LF at its end. The shorter notices are cut at the blank line after them and
    // keep the first of its two breaks, which is why they are expected with "\r\n".
    const Text longNotice(600, u'長');
    const RoadCase cases[] = {
        {.name = "all well, no notice"},
        {.name = "no clock server",
         .sites = Sites::NoServer,
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::ClockNotConfirmed)}},
        {.name = "clock sites never answer",
         .sites = Sites::Silent,
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::ClockNotConfirmed)}},
        {.name = "Date 31 minutes off",
         .sites = Sites::Off31Minutes,
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::ClockNotConfirmed)}},
        {.name = "Date a day off",
         .sites = Sites::OffADay,
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::ClockNotConfirmed)}},
        {.name = "Date malformed",
         .sites = Sites::Malformed,
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::ClockNotConfirmed)}},
        {.name = "Date missing",
         .sites = Sites::Missing,
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::ClockNotConfirmed)}},
        {.name = "no page server",
         .page = Page::NoServer,
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::PageNotFetched)}},
        {.name = "page server never answers",
         .page = Page::Silent,
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::PageNotFetched)}},
        {.name = "page without <BODY>",
         .pageServer = raw("<html><body>korimaru</body></html>"),
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::PageNotFetched)}},
        {.name = "Shift-JIS page with a notice",
         .pageServer = withNotice("本日メンテナンスがあります"),
         .notice = u"本日メンテナンスがあります\r\n"},
        {.name = "notice with line breaks",
         .pageServer = withNotice("  一行目<br>二行目<BR />三行目"),
         .notice = u"一行目\r\n二行目\r\n三行目\r\n"},
        {.name = "notice of more than 500 characters",
         .pageServer = withNotice(toUtf8(longNotice)),
         .notice = Text(500, u'長')},
        {.name = "notice already in the log",
         .pageServer = withNotice("既読のお知らせ"),
         .logFile = sjis(u"既読のお知らせ\r\n\r\n")},
        {.name = "notice not yet in the log",
         .pageServer = withNotice("新しいお知らせ"),
         .logFile = sjis(u"既読のお知らせ\r\n"),
         .notice = u"新しいお知らせ\r\n"},
        {.name = "log with undecodable bytes, without the notice",
         .pageServer = withNotice("お知らせ"),
         .logFile = std::string("\x82\xA0\x80"),
         .notice = u"お知らせ\r\n"},
        {.name = "log with undecodable bytes, holding the notice",
         .pageServer = withNotice("既読のお知らせ"),
         .logFile = "\x80" + sjis(u"既読のお知らせ\r\n\r\n")},
        // An empty notice (the marker at the page's end) is new while the
        // log is missing or empty, and known once the log holds anything.
        {.name = "empty notice, no log", .pageServer = withNotice(""), .notice = u""},
        {.name = "empty notice, empty log",
         .pageServer = withNotice(""),
         .logFile = "",
         .notice = u""},
        {.name = "empty notice, log not empty",
         .pageServer = withNotice(""),
         .logFile = sjis(u"既読のお知らせ\r\n")},
        {.name = "matching stop code, with a notice",
         .pageServer = withStop(toUtf8(code), "お知らせ"),
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::RemoteStop)}},
        // A byte the page should not hold costs one character: the markers
        // after it are still found, whatever charset the server names.
        {.name = "undecodable byte, no charset, stop code",
         .pageServer = brokenPage("", u"Urgency stop：------" + code),
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::RemoteStop)}},
        {.name = "undecodable byte, Shift-JIS charset, stop code",
         .pageServer = brokenPage("Shift_JIS", u"Urgency stop：------" + code),
         .outcome = StartupOutcome::Ended,
         .messages = {t(startup_text::RemoteStop)}},
        {.name = "undecodable byte, no charset, notice",
         .pageServer = brokenPage("", u"korimaruお知らせ：お知らせ<BR><BR>"),
         .notice = u"お知らせ\r\n"},
        {.name = "undecodable byte, Shift-JIS charset, notice",
         .pageServer = brokenPage("shift_jis", u"korimaruお知らせ：お知らせ<BR><BR>"),
         .notice = u"お知らせ\r\n"},
        {.name = "stop code that does not match",
         .pageServer = withStop("OTHER01", "お知らせ"),
         .notice = u"お知らせ\r\n"},
    };
    for (const RoadCase& k : cases) {
        SCOPED_TRACE(k.name);
        RoadRun run(k);
        StartupFixture& f = run.f;
        EXPECT_EQ(run.outcome, k.outcome);
        EXPECT_EQ(f.messageTexts(), k.messages);
        // A list is compared rather than a single text, so a notice opened twice fails as well as
        // one that does not open.
        EXPECT_EQ(f.windows.noticesShown,
                  k.notice ? std::vector<Text>{*k.notice} : std::vector<Text>{});
        // The wait window must be gone whichever way the road ends.
        EXPECT_FALSE(f.windows.waitVisible);
        if (k.outcome == StartupOutcome::Ready) {
            EXPECT_TRUE(f.s.StartupDone);
            EXPECT_TRUE(f.windows.mainVisible);
            EXPECT_EQ(f.ui.status(), startup_text::StatusReady);
            // The start time is the fixture's fixed PC time, and it is set only on a road whose
            // clock was confirmed.
            EXPECT_EQ(f.s.StartTime, PcNow);
            EXPECT_FALSE(f.s.QuitRequested || f.s.ShuttingDown || f.s.AbortOrError);
            // On a Ready road the notice window is still open beside the main window when the road
            // returns.
            EXPECT_EQ(f.windows.noticeOpen, k.notice.has_value());
        } else {
            EXPECT_FALSE(f.s.StartupDone);
            EXPECT_FALSE(f.windows.mainVisible);
            // An ended road raises both flags itself, even where nobody closed a window, as in the
            // cases of this table.
            EXPECT_TRUE(f.s.ShuttingDown);
            EXPECT_TRUE(f.s.QuitRequested);
            EXPECT_FALSE(f.windows.noticeOpen);
        }
        // Messages: the clock's is information, every other a warning.
        for (const auto& m : f.ui.messages()) {
            EXPECT_EQ(m.icon, m.text == startup_text::ClockNotConfirmed ? MessageIcon::Information
                                                                        : MessageIcon::Warning);
        }
    }
}

// Compares complete lists of window events, status texts and requests, so adding, dropping or
// moving a step in the road means changing the expected lists here.
TEST(StartupRoad, ReadyRoadRunsItsStepsInOrder) {
    RoadRun run(RoadCase{.name = "", .pageServer = withNotice("お知らせ")});
    StartupFixture& f = run.f;
    ASSERT_EQ(run.outcome, StartupOutcome::Ready);
    // "hideWait" is expected twice, once before the notice opens and once just before the main
    // window is shown. The main window comes last, after the notice is already open.
    EXPECT_EQ(f.windows.events,
              (std::vector<std::string>{"hideMain", "showWait", "prepareMain", "hideWait",
                                        "openNotice", "hideWait", "showMain"}));
    EXPECT_EQ(f.windows.waitStatuses, (std::vector<Text>{t(startup_text::StatusAccessingServer),
                                                         t(startup_text::StatusFetchingData),
                                                         t(startup_text::StatusSettingUp)}));
    // The folder is stored with a slash at its end.
    EXPECT_EQ(f.s.AppFolder, f.folder.path() + "/");
    EXPECT_TRUE(f.s.ClockVerified && f.s.DataFormLoaded && f.s.TablesBuilt && f.s.TableFormClosed);
    // The session keeps the whole decoded page here, not just the notice cut out of it.
    EXPECT_EQ(f.s.ServerPageText, fromUtf8(startup_server::pageText(withNotice("お知らせ"))));
    // With r = 1 the first site agrees and no other is asked.
    EXPECT_EQ(f.http.asked,
              (std::vector<std::string>{f.c.settings.clockSites[0], f.c.settings.page}));
}

TEST(StartupRoad, SecondInstanceBeepsWarnsAndEndsBeforeAnythingElse) {
    StartupFixture f;
    f.anotherInstance = true;
    EXPECT_EQ(StartupRoad(f.s, f.c), StartupOutcome::Ended);
    EXPECT_EQ(f.messageTexts(), std::vector<Text>{t(startup_text::AlreadyRunning)});
    EXPECT_EQ(f.ui.messages()[0].icon, MessageIcon::Warning);
    // With neither "hideMain" nor "showWait" in the list, the instance check is shown to come
    // before the road touches those windows.
    EXPECT_EQ(f.windows.events, (std::vector<std::string>{"beep", "hideWait"}));
    EXPECT_TRUE(f.http.asked.empty());
}

// A single-instance test that cannot tell (the lock cannot be made) ends the
// program with the start-up error message, followed by the reason when it
// has one the user should read; no beep, nothing asked on the network.
TEST(StartupRoad, LockThatCannotBeMadeEndsWithTheErrorAndItsReason) {
    // The first lambda below captures this by reference, so it has to outlive the table.
    const Text reason = u"ロックファイルのフォルダ /x に他のユーザーも書き込めるため使えません。";
    struct Case {
        const char* name;
        // The lambdas only throw, so they spell out "-> bool"; without it they would return void
        // and could not be stored here.
        std::function<bool()> check;
        Text message;
    };
    // The reason follows the general message after one blank line. The exceptions' own texts,
    // "refused" and "unforeseen", must not reach the user.
    const Case cases[] = {
        {"refused with a reason", [&]() -> bool { throw StartupRefused("refused", reason); },
         t(startup_text::StartupFailed) + u"\r\n\r\n" + reason},
        {"any other error", []() -> bool { throw std::runtime_error("unforeseen"); },
         t(startup_text::StartupFailed)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartupFixture f;
        // Replaces the fixture's own instance check with one that throws.
        f.c.anotherInstanceRunning = k.check;
        EXPECT_EQ(StartupRoad(f.s, f.c), StartupOutcome::Ended);
        EXPECT_EQ(f.messageTexts(), std::vector<Text>{k.message});
        EXPECT_EQ(f.ui.messages()[0].icon, MessageIcon::Warning);
        EXPECT_EQ(std::ranges::count(f.windows.events, "beep"), 0);
        EXPECT_TRUE(f.s.ShuttingDown);
        EXPECT_TRUE(f.http.asked.empty());
    }
}

// With r = 3, sites 3 and 1 failing and site 2 agreeing, site 4 is never asked.
TEST(StartupRoad, RotationStopsAtTheFirstSiteThatAgrees) {
    ServerOptions good;
    good.date = fixedDate(AgreeingDate);
    ServerOptions bad;
    // Well formed but hours away, so sites 1 and 3 answer properly and are refused for the time
    // alone.
    bad.date = fixedDate("Fri, 10 May 2024 09:00:00 GMT");
    LocalServer site1(bad), site2(good), site3(bad), site4(good), page(ServerOptions{});
    StartupFixture f;
    f.random.value = 0.5f; // r = 3
    // The order asked is 3, 1, 2: after the starting site the others follow from the first, not
    // from the one after it. A wrap-around would go from 3 to 4, and as site 4 agrees it would
    // stop there, which both checks at the end would catch.
    f.c.settings.clockSites = {site1.address("/"), site2.address("/"), site3.address("/"),
                               site4.address("/ja-jp")};
    f.c.settings.page = page.address("/korimaru/");
    EXPECT_EQ(StartupRoad(f.s, f.c), StartupOutcome::Ready);
    EXPECT_EQ(f.http.asked,
              (std::vector<std::string>{site3.address("/"), site1.address("/"), site2.address("/"),
                                        page.address("/korimaru/")}));
    // Checked at the server as well as in the client's record, under the path given to site 4
    // above.
    EXPECT_EQ(site4.requests("/ja-jp"), 0);
}

// A refused clock leaves the start time at its zero value instead of storing a time that was not
// confirmed.
TEST(StartupRoad, UnconfirmedClockLeavesStartTimeUnset) {
    RoadRun run(RoadCase{.name = "", .sites = Sites::OffADay});
    EXPECT_EQ(run.f.s.StartTime, kZeroDateTime);
    EXPECT_EQ(run.f.http.asked.size(), 4u); // all four asked, the page never
}

// Closing the wait window at any message-processing point of the road ends the
// program at once and without a word, and the page is not asked for after it.
TEST(StartupRoad, ClosingTheWaitWindowAtAnyPumpEndsQuietly) {
    // Count the pumps of a whole road first.
    uint64_t pumps = 0;
    {
        // The notice has a line break so that the road also passes through the work of converting
        // it. The loop below serves the same notice, since the pump numbers counted here must mean
        // the same points there.
        RoadRun run(RoadCase{.name = "", .pageServer = withNotice("お知らせ<BR>二行目")});
        ASSERT_EQ(run.outcome, StartupOutcome::Ready);
        pumps = run.f.ui.pumpCount();
    }
    // Guards the loop below: with a count of zero it would run no pass and the test would succeed
    // without checking anything.
    ASSERT_GE(pumps, 8u);
    // Pumps are numbered from 1 and the last one is included, so a close at the very last pump
    // must still end the road without a visible main window.
    for (uint64_t k = 1; k <= pumps; ++k) {
        SCOPED_TRACE("closed at pump " + std::to_string(k));
        ServerOptions clock;
        clock.date = fixedDate(AgreeingDate);
        LocalServer clockServer(clock), page(withNotice("お知らせ<BR>二行目"));
        StartupFixture f;
        f.clockSitesAt(clockServer);
        f.c.settings.page = page.address("/korimaru/");
        f.ui.atPump(k, [&f] {
            f.s.ShuttingDown = true; // what closing the wait window does
            f.s.QuitRequested = true;
        });
        EXPECT_EQ(StartupRoad(f.s, f.c), StartupOutcome::Ended);
        EXPECT_TRUE(f.ui.messages().empty());
        EXPECT_FALSE(f.s.StartupDone);
        EXPECT_FALSE(f.windows.mainVisible);
        EXPECT_FALSE(f.windows.noticeOpen);
        EXPECT_LE(f.ui.pumpCount(), k + 1); // at most the closing's own pump follows
    }
}

// Closing begun while the notice window opens: the road closes the
// notice window, which logs the notice the user had ticked, and ends.
TEST(StartupRoad, QuitWhileTheNoticeOpensClosesItAndLogsAnAcknowledgedNotice) {
    ServerOptions clock;
    clock.date = fixedDate(AgreeingDate);
    LocalServer clockServer(clock), page(withNotice("お知らせ"));
    StartupFixture f;
    f.clockSitesAt(clockServer);
    f.c.settings.page = page.address("/korimaru/");
    // The tick is set together with the closing flags, so by the time the road sees the quit and
    // closes the window, the notice already counts as acknowledged and is logged.
    f.windows.onNoticeOpened = [&f] {
        f.s.NoticeAcknowledged = true;
        f.s.ShuttingDown = true;
        f.s.QuitRequested = true;
    };
    EXPECT_EQ(StartupRoad(f.s, f.c), StartupOutcome::Ended);
    // As the last event, this also shows that the road does not go on to show the main window.
    EXPECT_EQ(f.windows.events.back(), "closeNotice");
    EXPECT_FALSE(f.windows.mainVisible);
    EXPECT_TRUE(f.ui.messages().empty());
    // The notice text is "お知らせ\r\n" and the log adds one more CR LF, which gives the same form as
    // the log in the "notice already in the log" case.
    EXPECT_EQ(readBytes(f.logPath()), sjis(u"お知らせ\r\n\r\n")); // the notice keeps its own CR LF
}

TEST(StartupRoad, FailedOrThrowingTableBuildEndsWithAMessage) {
    struct Case {
        const char* name;
        std::function<bool(Session&, UiPort&)> build;
        std::vector<Text> messages;
    };
    // A plain false gives the table failure message, an exception gives the general start-up
    // message, and a raised abort flag ends the road with no message at all.
    const Case cases[] = {
        {"fails", [](Session&, UiPort&) { return false; }, {t(StartupTablesFailedText)}},
        {"raises",
         [](Session&, UiPort&) -> bool { raise(ErrorKind::Overflow); },
         {t(startup_text::StartupFailed)}},
        {"throws bad_alloc",
         [](Session&, UiPort&) -> bool { throw std::bad_alloc(); },
         {t(startup_text::StartupFailed)}},
        {"stopped",
         [](Session& s, UiPort&) {
             // With the flag up, false means the build was stopped, not that it failed, so the
             // table failure message must not appear.
             s.AbortOrError = true;
             return false;
         },
         {}},
        {"built, but the abort flag is up",
         [](Session& s, UiPort&) {
             // A build that reports success does not outweigh the flag: the road has to look at it
             // after the build returns.
             s.AbortOrError = true;
             return true;
         },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ServerOptions clock;
        clock.date = fixedDate(AgreeingDate);
        LocalServer clockServer(clock), page(ServerOptions{});
        StartupFixture f;
        f.clockSitesAt(clockServer);
        f.c.settings.page = page.address("/korimaru/");
        f.buildTables = k.build;
        EXPECT_EQ(StartupRoad(f.s, f.c), StartupOutcome::Ended);
        EXPECT_EQ(f.messageTexts(), k.messages);
        EXPECT_TRUE(f.s.ShuttingDown);
        // The tables are built before the page is fetched, so a failed build must leave the page
        // server without a request.
        EXPECT_EQ(page.requests("/korimaru/"), 0);
    }
}

// A close of the wait window (or a stop) while a request stalls ends that
// request and the program at once and without a word, long before the
// request's time-out.
TEST(StartupRoad, CloseOrStopDuringAStalledRequestEndsAtOnce) {
    struct Case {
        const char* name;
        Sites sites;
        Page page;
        bool close; // else a stop
        // 1 means the first clock site stalled and no other was tried after it; 2 means one clock
        // site agreed and the page request stalled.
        size_t asked;
    };
    const Case cases[] = {
        {"close during the clock check", Sites::Silent, Page::Served, true, 1},
        {"stop during the clock check", Sites::Silent, Page::Served, false, 1},
        {"close during the page fetch", Sites::Agreeing, Page::Silent, true, 2},
        {"stop during the page fetch", Sites::Agreeing, Page::Silent, false, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        using namespace std::chrono;
        // Taken before the servers are made, so the limit checked below covers the whole run.
        const auto start = steady_clock::now();
        RoadRun run(RoadCase{.name = k.name, .sites = k.sites, .page = k.page},
                    [&](StartupFixture& f) {
                        // Far above the 3 seconds allowed below, so waiting for the time-out
                        // cannot pass the test; the request has to be broken off.
                        f.c.settings.timeout = milliseconds{20000};
                        // Called repeatedly while a request is under way, doing nothing until 100
                        // ms after `start`. In the page fetch cases the clock site has to have
                        // answered by then, so that the close or stop lands in the second request.
                        f.windows.duringRequest = [&f, &k, start] {
                            if (steady_clock::now() - start < milliseconds{100}) {
                                return;
                            }
                            if (k.close) {
                                f.s.ShuttingDown = true; // what closing the wait window does
                                f.s.QuitRequested = true;
                            } else {
                                // A stop raises only this flag. ShuttingDown and QuitRequested,
                                // expected for all four cases below, must then come from the road
                                // itself.
                                f.s.AbortOrError = true;
                            }
                        };
                    });
        EXPECT_LT(steady_clock::now() - start, seconds{3});
        StartupFixture& f = run.f;
        EXPECT_EQ(run.outcome, StartupOutcome::Ended);
        EXPECT_TRUE(f.ui.messages().empty());
        EXPECT_EQ(f.http.asked.size(), k.asked);
        EXPECT_TRUE(f.s.ShuttingDown && f.s.QuitRequested);
        EXPECT_FALSE(f.s.StartupDone);
        EXPECT_FALSE(f.windows.mainVisible || f.windows.waitVisible || f.windows.noticeOpen);
    }
}
