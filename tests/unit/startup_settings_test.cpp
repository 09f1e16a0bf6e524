// Where korimaru looks at start-up: built-in defaults, the settings file and
// the command line.

#include "app/startup/StartupSettings.h"

#include <gtest/gtest.h>

using namespace korimaru;
using namespace std::chrono_literals;

TEST(StartupSettings, DefaultsAreHttpsWithTwentySecondTimeouts) {
    const StartupSettings s;
    std::string error;
    EXPECT_TRUE(validateStartupSettings(s, error)) << error;
    EXPECT_EQ(s.page.substr(0, 8), "https://");
    EXPECT_EQ(s.page.substr(s.page.size() - 10), "/korimaru/");
    EXPECT_EQ(s.clockSites[3].substr(s.clockSites[3].size() - 6), "/ja-jp");
    const HttpRequestOptions o = s.requestOptions();
    EXPECT_FALSE(o.allowPlainHttp);
    EXPECT_EQ(o.timeouts.resolve, 20000ms);
    EXPECT_EQ(o.timeouts.connect, 20000ms);
    EXPECT_EQ(o.timeouts.send, 20000ms);
    EXPECT_EQ(o.timeouts.receive, 20000ms);
}

TEST(StartupSettings, FileThenCommandLine) {
    StartupSettings s;
    std::string error;
    const char* file = "\xEF\xBB\xBF# local server\n"
                       "[startup]\n"
                       "page = http://127.0.0.1:8080/korimaru/\r\n"
                       "clock_site2=http://127.0.0.1:8080/two\n"
                       "  ; comment\n"
                       "\n"
                       "allow_plain_http = true\n"
                       "timeout_ms = 1500\n";
    ASSERT_TRUE(applySettingsText(s, file, error)) << error;
    EXPECT_EQ(s.page, "http://127.0.0.1:8080/korimaru/");
    EXPECT_EQ(s.clockSites[1], "http://127.0.0.1:8080/two");
    EXPECT_EQ(s.clockSites[0], StartupSettings{}.clockSites[0]);
    EXPECT_TRUE(s.allowPlainHttp);
    EXPECT_EQ(s.timeout, 1500ms);
    EXPECT_TRUE(validateStartupSettings(s, error)) << error;

    const auto options =
        parseStartupOptions({"--page", "https://example.jp/korimaru/", "--clock-sites",
                             "https://a/,https://b/,"
                             "https://c/,https://d/ja-jp",
                             "--timeout-ms", "250"},
                            error);
    ASSERT_TRUE(options) << error;
    applyStartupOptions(s, *options);
    EXPECT_EQ(s.page, "https://example.jp/korimaru/");
    EXPECT_EQ(s.clockSites, (std::array<std::string, 4>{"https://a/", "https://b/", "https://c/",
                                                        "https://d/ja-jp"}));
    EXPECT_EQ(s.timeout, 250ms);
    EXPECT_TRUE(s.allowPlainHttp); // not named on the command line: the file's value stays
}

TEST(StartupSettings, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"page https://x/", "line 1: expected key = value"},
        {"\n\nportal = https://x/", "line 3: unknown key portal"},
        {"clock_site5 = https://x/", "line 1: unknown key clock_site5"},
        {"allow_plain_http = maybe", "line 1: allow_plain_http is true or false"},
        {"timeout_ms = 0", "line 1: timeout_ms is a whole number from 1 to 600000"},
        {"timeout_ms = 20s", "line 1: timeout_ms is a whole number from 1 to 600000"},
    };
    for (const Case& c : cases) {
        StartupSettings s;
        std::string error;
        EXPECT_FALSE(applySettingsText(s, c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(StartupSettings, PlainHttpOnlyWhenAllowed) {
    StartupSettings s;
    std::string error;
    s.page = "http://127.0.0.1:1/korimaru/";
    EXPECT_FALSE(validateStartupSettings(s, error));
    EXPECT_NE(error.find("allow_plain_http"), std::string::npos);
    s.allowPlainHttp = true;
    EXPECT_TRUE(validateStartupSettings(s, error));
    for (const char* remote : {"http://example.jp/korimaru/", "http://127.0.0.1.example.jp/",
                               "http://localhost.example.jp:80/"}) {
        s.page = remote;
        EXPECT_FALSE(validateStartupSettings(s, error)) << remote;
        EXPECT_NE(error.find("local server"), std::string::npos);
    }
    for (const char* local : {"http://localhost/korimaru/", "http://[::1]:8080/korimaru/"}) {
        s.page = local;
        EXPECT_TRUE(validateStartupSettings(s, error)) << local;
    }
    s.clockSites[2] = "ftp://example.jp/";
    EXPECT_FALSE(validateStartupSettings(s, error));
    EXPECT_NE(error.find("clock_site3"), std::string::npos);
    s.clockSites[2] = "https://";
    EXPECT_FALSE(validateStartupSettings(s, error));
}

TEST(StartupSettings, CommandLineMistakes) {
    const std::vector<std::vector<std::string>> bad = {
        {"--page"},
        {"--clock-sites", "https://a/,https://b/,https://c/"},
        {"--clock-sites", "https://a/,https://b/,https://c/,https://d/,https://e/"},
        {"--timeout-ms", "-5"},
        {"--timeout-ms", "700000"},
        {"--frobnicate"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseStartupOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    const auto help = parseStartupOptions({"--help"}, error);
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
    const auto plain = parseStartupOptions({"--allow-plain-http", "--settings", "x.ini"}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->allowPlainHttp, true);
    EXPECT_EQ(plain->settingsFile, "x.ini");
}
