// The start-up page: choosing its text, the remote stop, the notice, and the
// fetch against a local server.

#include "StartupFixture.h"
#include "app/startup/StartupMessages.h"
#include "app/startup/StartupPage.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace korimaru;
using namespace korimaru::testing;

TEST(StartupPage, RemoteStopReadsTheCodeSixCharactersAfterTheMarker) {
    const Text code(RemoteStopCode);
    struct Case {
        Text page;
        bool stop;
    };
    const Case cases[] = {
        {u"<BODY>Urgency stop：123456" + code + u" and more", true},
        {u"Urgency stop：------" + code + u"   ", true}, // trailing blanks trimmed
        {u"Urgency stop：------" + code, true},
        {u"Urgency stop：" + code + u"------", false},        // code right after the marker
        {u"Urgency stop：------" + code.substr(0, 6), false}, // page ends too soon
        {u"Urgency stop：------X" + code, false},
        {u"urgency stop：------" + code, false}, // the exact marker is needed
        {u"Urgency stop:------" + code, false},  // half-width colon
        // A copy in other letter case before the exact marker is where the
        // code is read.
        {u"URGENCY STOP：------" + code + u" Urgency stop：------XXXXXXX", true},
        {u"urgency stop：------XXXXXXX Urgency stop：------" + code, false},
        // Only letter case is ignored: a copy with a half-width colon, in
        // full-width letters or with an ideographic space is another text, so
        // the code is read after the exact marker.
        {u"Urgency stop:------XXXXXXX Urgency stop：------" + code, true},
        {u"Ｕｒｇｅｎｃｙ ｓｔｏｐ：------XXXXXXX Urgency stop：------" + code, true},
        {u"Urgency\u3000stop：------XXXXXXX Urgency stop：------" + code, true},
        {u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.page));
        EXPECT_EQ(RemoteStopCheck(c.page), c.stop);
    }
}

TEST(StartupPage, NoticeIsCutTrimmedAndGetsCrLfLineBreaks) {
    struct Case {
        Text page;
        std::optional<Text> notice; // nullopt: no notice, NoticeText unchanged
    };
    const Text marker(NoticeMarker);
    const Case cases[] = {
        {u"<BODY>no marker", std::nullopt},
        {u"korimaruお知らせ:half-width colon", std::nullopt},
        {u"x" + marker + u"  A<br>B  ", u"A\r\nB"},
        {marker + u"A<Br />B<BR/>C", u"A\r\nB<BR/>C"}, // no blank, no break
        // Only letter case is ignored: full-width tags and an ideographic
        // space in the tag are text.
        {marker + u"A＜ＢＲ＞B<bR>C", u"A＜ＢＲ＞B\r\nC"},
        {marker + u"A<BR\u3000/>B<br />C", u"A<BR\u3000/>B\r\nC"},
        {marker + u"A<BR><BR>B", u"A\r\n"},            // ends at the blank line
        {marker + u"<BR><BR>A", u"\r\n"},              // starting with a blank line
        {marker + u"A\nB\r\nC\rD", u"A\r\nB\r\nC\rD"}, // a lone CR stays
        {marker + u"A\r\n\r\nB", u"A\r\n"},
        {marker + u"A\n\nB", u"A\r\n"},
        {marker, u""}, // marker at the very end
        {marker + u"  ", u""},
        // Only the first occurrence counts.
        {marker + u"first" + marker + u"second", u"first" + marker + u"second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.page));
        Session s;
        FakeUi ui;
        s.NoticeText = c.page;
        EXPECT_EQ(ExtractNotice(s, ui), c.notice.has_value());
        EXPECT_EQ(s.NoticeText, c.notice.value_or(c.page));
    }
}

TEST(StartupPage, NoticeReadsAtMostFiveHundredCharactersBeforeTrimming) {
    Session s;
    FakeUi ui;
    const Text body(600, u'あ');
    s.NoticeText = Text(NoticeMarker) + body;
    ASSERT_TRUE(ExtractNotice(s, ui));
    EXPECT_EQ(s.NoticeText, Text(500, u'あ'));

    // Blanks count among the 500 and are trimmed afterwards; "<BR>" counts as
    // its four characters.
    s.NoticeText = Text(NoticeMarker) + Text(10, u' ') + Text(488, u'x') + u"<BR>yz";
    ASSERT_TRUE(ExtractNotice(s, ui));
    EXPECT_EQ(s.NoticeText, Text(488, u'x') + u"<B");
}

TEST(StartupPage, ClosingTheWaitWindowWhileTheNoticeIsTakenEndsAtOnce) {
    Session s;
    FakeUi ui;
    ui.atPump(1, [&] { s.QuitRequested = true; });
    s.NoticeText = Text(NoticeMarker) + u"A<BR>B";
    EXPECT_THROW(ExtractNotice(s, ui), StartupQuit);
}

TEST(StartupPage, PageTextPrefersTheShiftJisBodyUnlessTheClientTextHasQuestionMarks) {
    const std::string body = sjis(u"<BODY>日本語");
    struct Case {
        Text client;
        std::string body;
        Text chosen;
    };
    const Case cases[] = {
        {u"", body, u"<BODY>日本語"},
        {u"", "", u""},
        {u"", "\x82", u"\uFFFD"}, // not valid Shift-JIS: one replacement
        {u"", "\x80" + body, u"\uFFFD<BODY>日本語"},
        {u"<BODY>??? garbled", body, u"<BODY>??? garbled"}, // "???" keeps the client text
        {u"<BODY>?? garbled", body, u"<BODY>日本語"},
        {u"<BODY>client", "", u"<BODY>client"}, // nothing decoded: client stays
        {u"<BODY>client", "\x82", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.client));
        EXPECT_EQ(choosePageText(c.client, c.body), c.chosen);
    }
}

TEST(StartupPage, ClientTextFollowsTheDeclaredCharset) {
    HttpResponse r;
    r.received = true;
    r.body = sjis(u"日本語");
    r.contentType = "text/html; charset=Shift_JIS";
    EXPECT_EQ(clientText(r), u"日本語");
    r.contentType = "text/html;charset=\"windows-31j\"";
    EXPECT_EQ(clientText(r), u"日本語");
    r.contentType = "text/html";
    EXPECT_NE(clientText(r), u"日本語"); // read as UTF-8
    r.body = "\xE6\x97\xA5";
    r.contentType = "text/html; charset=UTF-8";
    EXPECT_EQ(clientText(r), u"日");
    r.received = false;
    EXPECT_EQ(clientText(r), u"");
}

// The fetch against a local server: a page is taken when its chosen text holds
// "<BODY>"; anything else shows the message, clears the status line, hides the
// wait window and sets AbortOrError.
TEST(StartupPage, FetchTakesOnlyAPageWithTheBodyTag) {
    using startup_server::ServerOptions;
    struct Case {
        const char* name;
        std::optional<ServerOptions> server; // nullopt: nothing listens
        bool silent = false;                 // a server that never answers
        std::optional<Text> page;            // nullopt: the fetch fails
    };
    ServerOptions shiftJis;
    shiftJis.notice = "お知らせです";
    ServerOptions undeclared = shiftJis;
    undeclared.declareCharset = false;
    ServerOptions lowerCase;
    lowerCase.rawPage = "<html><body>korimaru</body></html>";
    ServerOptions empty;
    empty.rawPage = "";
    const Text sjisPage = fromUtf8(startup_server::pageText(shiftJis));
    const Case cases[] = {
        {"Shift-JIS page, charset declared", shiftJis, false, sjisPage},
        {"Shift-JIS page, no charset", undeclared, false, sjisPage},
        {"lower-case body tag", lowerCase, false, std::nullopt},
        {"empty page", empty, false, std::nullopt},
        {"no server", std::nullopt, false, std::nullopt},
        {"never answers", std::nullopt, true, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartupFixture f;
        f.ui.setStatus(u"something");
        std::unique_ptr<LocalServer> server;
        std::unique_ptr<SilentServer> silent;
        if (k.server) {
            server = std::make_unique<LocalServer>(*k.server);
            f.c.settings.page = server->address("/korimaru/");
        } else if (k.silent) {
            silent = std::make_unique<SilentServer>();
            f.c.settings.page = localAddress(silent->port(), "/korimaru/");
        } else {
            f.c.settings.page = localAddress(closedPort(), "/korimaru/");
        }
        const Text page = ServerPageFetch(f.s, f.c);
        EXPECT_EQ(f.ui.pumpCount(), 2u);
        if (k.page) {
            EXPECT_EQ(page, *k.page);
            EXPECT_FALSE(f.s.AbortOrError);
            EXPECT_TRUE(f.ui.messages().empty());
        } else {
            EXPECT_EQ(page, u"");
            EXPECT_TRUE(f.s.AbortOrError);
            EXPECT_EQ(f.messageTexts(), std::vector<Text>{Text(startup_text::PageNotFetched)});
            EXPECT_EQ(f.ui.messages().at(0).icon, MessageIcon::Warning);
            EXPECT_EQ(f.ui.status(), u"");
            EXPECT_EQ(f.windows.events, std::vector<std::string>{"hideWait"});
        }
    }
}

// The client reads a body up to its cap and stops there: the response keeps its
// headers and the body's first bytes. The time-outs are generous: megabytes cross the
// loop-back device while every core may be busy with other tests.
TEST(StartupPage, ClientReadsABodyUpToItsCap) {
    constexpr size_t Cap = CurlHttpClient::MaxBodyBytes;
    struct Case {
        size_t length;
        bool cut;
    };
    const Case cases[] = {{Cap - 1, false}, {Cap, false}, {Cap + 1, true}, {3 * Cap, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        startup_server::ServerOptions options;
        options.date = fixedDate(AgreeingDate);
        std::string body(k.length, 'x');
        body.replace(0, 6, "<BODY>");
        options.rawPage = body;
        LocalServer server(options);
        HttpRequestOptions request{HttpTimeouts::all(std::chrono::milliseconds{30000}), true};
        const HttpResponse r = CurlHttpClient().get(server.address("/korimaru/"), request);
        EXPECT_TRUE(r.received) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.bodyCut, k.cut);
        EXPECT_EQ(r.body, body.substr(0, Cap));
        EXPECT_EQ(r.header("Date"), AgreeingDate);
        EXPECT_EQ(r.contentType, "text/html");
    }
}

// Plain HTTP reaches only the address the settings name: a redirect is followed
// over HTTPS only, and a plain request never goes through a proxy, which would
// carry it to another machine.
TEST(StartupPage, PlainHttpNeverLeavesTheNamedAddress) {
    startup_server::ServerOptions elsewhere;
    elsewhere.rawPage = "<BODY>elsewhere";
    LocalServer other(elsewhere);
    startup_server::ServerOptions redirecting;
    redirecting.redirectTo = other.address("/korimaru/");
    LocalServer first(redirecting);
    const HttpRequestOptions request{HttpTimeouts::all(std::chrono::milliseconds{5000}), true};

    const HttpResponse redirected = CurlHttpClient().get(first.address("/korimaru/"), request);
    EXPECT_FALSE(redirected.received && redirected.body == "<BODY>elsewhere");
    EXPECT_EQ(other.requests("/korimaru/"), 0);

    startup_server::ServerOptions page;
    page.rawPage = "<BODY>here";
    LocalServer named(page);
    const char* saved = std::getenv("http_proxy");
    const std::string savedProxy = saved ? saved : "";
    setenv("http_proxy", other.address("/").c_str(), 1);
    const HttpResponse direct = CurlHttpClient().get(named.address("/korimaru/"), request);
    if (saved) {
        setenv("http_proxy", savedProxy.c_str(), 1);
    } else {
        unsetenv("http_proxy");
    }
    EXPECT_TRUE(direct.received) << direct.error;
    EXPECT_EQ(direct.body, "<BODY>here");
    EXPECT_EQ(named.requests("/korimaru/"), 1);
}

// A page longer than the cap is read up to it: a stop order and a notice near
// its top are found.
TEST(StartupPage, PageOverTheCapIsReadUpToIt) {
    startup_server::ServerOptions options;
    options.rawPage = sjis(u"<HTML><BODY>Urgency stop：------" + Text(RemoteStopCode) +
                           u"<BR>korimaruお知らせ：お知らせ<BR><BR>") +
                      std::string(CurlHttpClient::MaxBodyBytes, 'x');
    options.rawPageCharset = "Shift_JIS";
    LocalServer server(options);
    StartupFixture f;
    f.c.settings.timeout = std::chrono::milliseconds{30000};
    f.c.settings.page = server.address("/korimaru/");
    const Text page = ServerPageFetch(f.s, f.c);
    EXPECT_FALSE(f.s.AbortOrError);
    EXPECT_TRUE(f.ui.messages().empty());
    EXPECT_EQ(page.size(), CurlHttpClient::MaxBodyBytes - 10); // 10 double-byte characters
    EXPECT_TRUE(RemoteStopCheck(page));
    f.s.NoticeText = page;
    ASSERT_TRUE(ExtractNotice(f.s, f.ui));
    EXPECT_EQ(f.s.NoticeText, u"お知らせ\r\n");
}

TEST(StartupPage, PlainHttpPageIsNotAskedForWithoutPermission) {
    // Without plain HTTP allowed, an http:// page is not even asked for.
    startup_server::ServerOptions options;
    LocalServer server(options);
    StartupFixture f;
    f.c.settings.allowPlainHttp = false;
    f.c.settings.page = server.address("/korimaru/");
    EXPECT_EQ(ServerPageFetch(f.s, f.c), u"");
    EXPECT_TRUE(f.s.AbortOrError);
    EXPECT_EQ(server.requests("/korimaru/"), 0);
}
