// Where korimaru looks at start-up: built-in defaults, the settings file and
// the command line.

#include "StartupFixture.h"
#include "app/startup/StartupSettings.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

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

// Every mistake is told in Japanese, with its line.
TEST(StartupSettings, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"page https://x/", "1行目: 「キー = 値」の形ではありません。"},
        {"\n\nportal = https://x/", "3行目: 不明なキーです: portal"},
        {"clock_site5 = https://x/", "1行目: 不明なキーです: clock_site5"},
        {"allow_plain_http = maybe",
         "1行目: allow_plain_http には true か false を指定してください。"},
        {"timeout_ms = 0", "1行目: timeout_ms には1から600000までの整数を指定してください。"},
        {"timeout_ms = 20s", "1行目: timeout_ms には1から600000までの整数を指定してください。"},
    };
    for (const Case& c : cases) {
        StartupSettings s;
        std::string error;
        EXPECT_FALSE(applySettingsText(s, c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Plain HTTP only when allowed, and only to this machine as libcurl reads the
// address: what stands before an "@" is a user name, not the host.
TEST(StartupSettings, PlainHttpOnlyWhenAllowed) {
    const std::string needsPermission =
        "page は暗号化しない http:// のアドレスです。使うには allow_plain_http = true が必要です。";
    const std::string notLocal =
        "page は他のマシンを指す http:// のアドレスです。https を使わずに接続できるのはこのマシンの"
        "サーバー（127.0.0.1、localhost、[::1]）だけです。";
    StartupSettings s;
    std::string error;
    s.page = "http://127.0.0.1:1/korimaru/";
    EXPECT_FALSE(validateStartupSettings(s, error));
    EXPECT_EQ(error, needsPermission);
    s.allowPlainHttp = true;
    EXPECT_TRUE(validateStartupSettings(s, error));
    for (const char* remote :
         {"http://example.jp/korimaru/", "http://127.0.0.1.example.jp/",
          "http://localhost.example.jp:80/", "http://127.0.0.1:80@other.example/korimaru/",
          "http://127.0.0.1@other.example/", "http://localhost:8080@other.example:8080/",
          "http://[::1]@other.example/", "http://user:pw@example.jp/",
          "http://127.0.0.2/korimaru/"}) {
        s.page = remote;
        EXPECT_FALSE(validateStartupSettings(s, error)) << remote;
        EXPECT_EQ(error, notLocal) << remote;
    }
    for (const char* local :
         {"http://localhost/korimaru/", "http://[::1]:8080/korimaru/", "HTTP://LOCALHOST:1/",
          "http://other.example@127.0.0.1:8080/korimaru/", "http://127.0.0.1/?x=@other.example",
          "http://127.0.0.1/#@other.example"}) {
        s.page = local;
        EXPECT_TRUE(validateStartupSettings(s, error)) << local << ": " << error;
    }
    for (const char* bad :
         {"ftp://example.jp/", "https://", "example.jp/korimaru/", "", "http://"}) {
        s.clockSites[2] = bad;
        EXPECT_FALSE(validateStartupSettings(s, error)) << bad;
        EXPECT_EQ(error,
                  "clock_site3 が https:// のアドレスではありません:「" + std::string(bad) + "」");
    }
}

TEST(StartupSettings, CommandLineMistakes) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--page"}, "--page には値が必要です。"},
        {{"--clock-sites", "https://a/,https://b/,https://c/"},
         "--clock-sites にはカンマで区切った4つのアドレスが必要です。"},
        {{"--clock-sites", "https://a/,https://b/,https://c/,https://d/,https://e/"},
         "--clock-sites にはカンマで区切った4つのアドレスが必要です。"},
        {{"--timeout-ms", "-5"}, "--timeout-ms には1から600000までの整数を指定してください。"},
        {{"--timeout-ms", "700000"}, "--timeout-ms には1から600000までの整数を指定してください。"},
        {{"--frobnicate"}, "不明なオプションです: --frobnicate"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseStartupOptions(c.args, error)) << c.args[0];
        EXPECT_EQ(error, c.error);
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

// The settings file beside the program, or the one the options name, then the
// options, then the check; every mistake in Japanese and naming the file.
TEST(StartupSettings, LoadingReadsTheFileThenTheOptions) {
    korimaru::testing::TemporaryFolder folder;
    const DiskFileStore files;
    const std::string beside = folder.file(StartupSettings::FileName);
    const std::string other = folder.file("other.ini");
    korimaru::testing::writeBytes(other, "timeout_ms = 1500\n");
    struct Case {
        const char* name;
        std::optional<std::string> besideFile; // korimaru.ini's text, when there is one
        std::vector<std::string> args;
        std::string error; // "" when the settings load
        std::chrono::milliseconds timeout = 20000ms;
    };
    const Case cases[] = {
        {"no file", std::nullopt, {}, ""},
        {"the file beside the program", "timeout_ms = 700\n", {}, "", 700ms},
        {"the options over the file", "timeout_ms = 700\n", {"--timeout-ms", "900"}, "", 900ms},
        {"a named file instead", "timeout_ms = 700\n", {"--settings", other}, "", 1500ms},
        {"a mistake in the file",
         "\nallow_plain_http = maybe\n",
         {},
         beside + ": 2行目: allow_plain_http には true か false を指定してください。"},
        {"a named file that is missing",
         std::nullopt,
         {"--settings", folder.file("missing.ini")},
         folder.file("missing.ini") + ": 設定ファイルを読み込めません。ファイルが見つかりません。"},
        {"a page of another machine",
         "allow_plain_http = true\n",
         {"--page", "http://127.0.0.1:80@other.example/korimaru/"},
         "page は他のマシンを指す http:// のアドレスです。https "
         "を使わずに接続できるのはこのマシンの"
         "サーバー（127.0.0.1、localhost、[::1]）だけです。"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::filesystem::remove(beside);
        if (k.besideFile) {
            korimaru::testing::writeBytes(beside, *k.besideFile);
        }
        std::string error;
        const auto options = parseStartupOptions(k.args, error);
        ASSERT_TRUE(options) << error;
        StartupSettings settings;
        EXPECT_EQ(loadStartupSettings(*options, folder.path(), files, settings, error),
                  k.error.empty());
        if (k.error.empty()) {
            EXPECT_EQ(settings.timeout, k.timeout);
        } else {
            EXPECT_EQ(error, k.error);
        }
    }
}

// A settings file that is a FIFO (or any other non-file) is refused at once:
// opening it to read would wait for a writer for ever. A watchdog turns a
// hang into a failure: it opens the FIFO's other end, which lets a reader stuck
// in open() go on.
TEST(StartupSettings, SettingsFileThatIsAFifoIsRefusedAtOnce) {
    korimaru::testing::TemporaryFolder folder;
    const std::string beside = folder.file(StartupSettings::FileName);
    const std::string named = folder.file("named.ini");
    ASSERT_EQ(::mkfifo(beside.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(named.c_str(), 0600), 0);
    for (const auto& [path, args] :
         {std::pair{beside, std::vector<std::string>{}},
          std::pair{named, std::vector<std::string>{"--settings", named}}}) {
        SCOPED_TRACE(path);
        std::string error;
        const auto options = parseStartupOptions(args, error);
        ASSERT_TRUE(options) << error;
        auto loading = std::async(std::launch::async, [&, options = *options] {
            StartupSettings settings;
            return loadStartupSettings(options, folder.path(), DiskFileStore(), settings, error);
        });
        if (loading.wait_for(10s) != std::future_status::ready) {
            ADD_FAILURE() << "loading the settings waits on the FIFO";
            ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        EXPECT_FALSE(loading.get());
        EXPECT_EQ(error, path +
                             ": 設定ファイルを読み込めません。通常のファイルではありません（フォル"
                             "ダーや FIFO など）。");
    }
}

namespace {

// How many bytes this process has read from files so far (the system's count,
// /proc/self/io); 0 when the system does not tell.
uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string name;
    uint64_t value = 0;
    while (io >> name >> value) {
        if (name == "rchar:") {
            return value;
        }
    }
    return 0;
}

} // namespace

// A settings file that cannot be read is refused with its reason after the
// sentence that says so; a file is read only up to its bound of 64 KiB, and one
// far longer (a sparse file of 1 GiB, which costs no disk) is refused unread:
// no load reads much more than the bound.
TEST(StartupSettings, RefusalNamesItsReason) {
    korimaru::testing::TemporaryFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0); // the user nobody may look in
    const std::string file = folder.file("named.ini");
    const std::string loop = folder.file("loop.ini");
    const auto fill = [&](size_t size) {
        korimaru::testing::writeBytes(file, "timeout_ms = 900\n" + std::string(size - 17, '#'));
    };
    const std::string tooLarge = "ファイルが大きすぎます（64 KiB まで）。";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string reason; // "" when the file loads
        bool asOrdinary = false;
        const char* below = ""; // what the path names below the file
    };
    const Case cases[] = {
        {"missing", [] {}, "ファイルが見つかりません。"},
        {"a folder", [&] { std::filesystem::create_directory(file); },
         "通常のファイルではありません（フォルダーや FIFO など）。"},
        {"no permission",
         [&] {
             korimaru::testing::writeBytes(file, "timeout_ms = 900\n");
             ::chmod(file.c_str(), 0);
         },
         "読み取りが許可されていません。", true},
        {"exactly 64 KiB", [&] { fill(StartupSettings::kFileMaxBytes); }, ""},
        {"a byte more", [&] { fill(StartupSettings::kFileMaxBytes + 1); }, tooLarge},
        {"1 GiB, sparse",
         [&] {
             fill(18);
             ASSERT_EQ(::truncate(file.c_str(), off_t{1} << 30), 0);
         },
         tooLarge},
        {"a loop of links",
         [&] {
             std::filesystem::create_symlink(loop, file);
             std::filesystem::create_symlink(file, loop);
         },
         "シンボリックリンクが循環しています。"},
        // The system finds no folder there (ENOTDIR), so no file either.
        {"a path through a regular file",
         [&] { korimaru::testing::writeBytes(file, "timeout_ms = 900\n"); },
         "ファイルが見つかりません。", false, "/x"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::filesystem::remove_all(file);
        std::filesystem::remove(loop);
        k.make();
        const auto load = [&] {
            std::string error;
            const auto options = parseStartupOptions({"--settings", file + k.below}, error);
            StartupSettings settings;
            if (options &&
                loadStartupSettings(*options, folder.path(), DiskFileStore(), settings, error)) {
                return std::string(settings.timeout == 900ms ? "" : "wrong timeout");
            }
            return error;
        };
        const uint64_t before = bytesReadSoFar();
        EXPECT_EQ(
            k.asOrdinary ? korimaru::testing::asOrdinaryUser(load) : load(),
            k.reason.empty() ? "" : file + k.below + ": 設定ファイルを読み込めません。" + k.reason);
        EXPECT_LE(bytesReadSoFar() - before, 2 * StartupSettings::kFileMaxBytes);
    }
}

namespace {

// The reasons a settings file beside the program is refused for when another
// user could have put it there or changed it.
const std::string FolderOthersCanWrite =
    "プログラムのフォルダーには他のユーザーも書き込めます（他のユーザーが置いたファイルかもしれま"
    "せん）。";
const std::string FileOthersCanWrite =
    "このファイルには他のユーザーも書き込めます（他のユーザーが書き換えたかもしれません）。";
const std::string OthersLink = "他のユーザーのシンボリックリンクです。";
const std::string FilesFolderOthersCanWrite =
    "このファイルのあるフォルダーには他のユーザーも書き込めます（他のユーザーが置き換えたかもしれま"
    "せん）。";

// What loading makes of the program folder `folder`: "" when korimaru.ini
// there was read (its timeout_ms is 700), "defaults" when none was, else the
// error.
std::string loadFrom(const std::string& folder, const std::vector<std::string>& args = {},
                     const AccountDatabase& accounts = systemAccounts()) {
    std::string error;
    const auto options = parseStartupOptions(args, error);
    StartupSettings settings;
    if (!options ||
        !loadStartupSettings(*options, folder, DiskFileStore(accounts), settings, error)) {
        return error;
    }
    return settings.timeout == 700ms     ? ""
           : settings.timeout == 20000ms ? "defaults"
                                         : "timeout " + std::to_string(settings.timeout.count());
}

// Makes `path` (a symbolic link itself, not what it leads to) the user
// nobody's; only the superuser can.
void giveAway(const std::string& path) {
    ASSERT_EQ(
        ::lchown(path.c_str(), korimaru::testing::OrdinaryUser, korimaru::testing::OrdinaryUser), 0)
        << path;
}

// The system's accounts, as a name service that fails to list them all gives
// them.
class UnlistedAccounts final : public AccountDatabase {
public:
    AccountLookUp account(uid_t uid) const override { return systemAccounts().account(uid); }
    std::optional<std::vector<Account>> allAccounts() const override { return std::nullopt; }
    std::optional<std::vector<GroupEntry>> allGroups() const override {
        return systemAccounts().allGroups();
    }
};

} // namespace

// Where the lists of accounts and groups cannot be read, a folder or file
// that the user's private group may write is refused as one whose group
// cannot be told private, never as one that other users may write.
TEST(StartupSettings, UnreadAccountListsAreTheReasonNotAnotherUser) {
    const std::string unread = "ユーザーとグループの一覧を読み込めないため、このファイルやその"
                               "フォルダーに他のユーザーが書き込めるかどうか分かりません。";
    for (const auto& [folderMode, fileMode] :
         {std::pair<mode_t, mode_t>{0775, 0644}, std::pair<mode_t, mode_t>{0755, 0664}}) {
        korimaru::testing::TemporaryFolder folder;
        const std::string file = folder.file(StartupSettings::FileName);
        korimaru::testing::writeBytes(file, "timeout_ms = 700\n");
        ASSERT_EQ(::chmod(file.c_str(), fileMode), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), folderMode), 0);
        using korimaru::testing::GroupOf;
        if (!korimaru::testing::giveGroup(folder.path(), GroupOf::Private) ||
            !korimaru::testing::giveGroup(file, GroupOf::Private)) {
            GTEST_SKIP() << "the user has no private group here";
        }
        EXPECT_EQ(loadFrom(folder.path()), "");
        EXPECT_EQ(loadFrom(folder.path(), {}, UnlistedAccounts()),
                  file + ": 設定ファイルを読み込めません。" + unread);
    }
}

// korimaru.ini beside the program is read only where no other user can write
// its folder or the file (the superuser aside): in a program folder that
// others can write, anyone could put one there pointing the start-up page and
// the clock sites at a server of theirs. Otherwise the start is refused with
// the reason. A folder others can write that holds no korimaru.ini still
// starts with the defaults, as a missing file always does.
TEST(StartupSettings, FileBesideTheProgramOnlyWhereNoOtherUserCanWriteIt) {
    struct Case {
        const char* name;
        mode_t folderMode;
        std::optional<mode_t> fileMode; // nullopt: no korimaru.ini
        bool ownLink;                   // korimaru.ini is the user's own link to the file
        std::string reason;             // "" when it is read, "defaults" when there is none
        korimaru::testing::GroupOf group = korimaru::testing::GroupOf::Unchanged; // of both
    };
    using korimaru::testing::GroupOf;
    const Case cases[] = {
        {"the user's own folder and file", 0755, 0644, false, ""},
        {"private", 0700, 0600, false, ""},
        {"a link of the user's own", 0755, 0644, true, ""},
        {"its folder's group may write", 0775, 0644, false, FolderOthersCanWrite, GroupOf::Shared},
        {"its folder's group, the user's private group, may write (umask 002)", 0775, 0664, false,
         "", GroupOf::Private},
        {"others may write its folder", 0757, 0644, false, FolderOthersCanWrite},
        {"a shared folder such as /tmp", 01777, 0644, false, FolderOthersCanWrite},
        {"the file's group may write", 0755, 0664, false, FileOthersCanWrite, GroupOf::Shared},
        {"others may write the file", 0755, 0646, false, FileOthersCanWrite},
        {"a link to a file others may write", 0755, 0666, true, FileOthersCanWrite},
        {"none, in a shared folder", 01777, std::nullopt, false, "defaults"},
        {"none, in the user's own folder", 0755, std::nullopt, false, "defaults"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        korimaru::testing::TemporaryFolder folder;
        const std::string beside = folder.file(StartupSettings::FileName);
        const std::string file = k.ownLink ? folder.file("kept/real.ini") : beside;
        std::filesystem::create_directory(folder.file("kept"));
        if (k.fileMode) {
            korimaru::testing::writeBytes(file, "timeout_ms = 700\n");
            ASSERT_EQ(::chmod(file.c_str(), *k.fileMode), 0);
        }
        if (k.ownLink) {
            std::filesystem::create_symlink("kept/real.ini", beside);
        }
        ASSERT_EQ(::chmod(folder.path().c_str(), k.folderMode), 0);
        if (!korimaru::testing::giveGroup(folder.path(), k.group) ||
            (k.fileMode && !korimaru::testing::giveGroup(file, k.group))) {
            continue; // no such group here
        }
        const std::string answer = loadFrom(folder.path());
        EXPECT_EQ(answer, k.reason.empty() || k.reason == "defaults"
                              ? k.reason
                              : beside + ": 設定ファイルを読み込めません。" + k.reason);
        // A file the user names is the user's own choice: read as it is.
        EXPECT_EQ(loadFrom(folder.path(), {"--settings", file}),
                  k.fileMode ? ""
                             : file + ": 設定ファイルを読み込めません。ファイルが見つかりません。");
    }
}

// korimaru.ini beside the program that is a link of the user's own counts as
// there whenever the system finds anything by that name: a loop of links, or
// a chain longer than the system follows, is refused with its reason, never
// passed over for the defaults (which would send korimaru to servers the user
// did not mean). Only a name that leads nowhere, as the system reads it,
// leaves korimaru with the defaults.
TEST(StartupSettings, FileBesideTheProgramThatIsALinkCountsWhereverTheSystemFindsIt) {
    const std::string loop = "シンボリックリンクが循環しています。";
    struct Case {
        const char* name;
        int chain;          // links in a row, korimaru.ini the first, the last to `target`
        const char* target; // what the last link names (real.ini holds timeout_ms = 700)
        std::string reason; // "" when read, "defaults" when there is none
    };
    const Case cases[] = {
        {"as many links as the system follows", 40, "real.ini", ""},
        {"one link more", 41, "real.ini", loop},
        {"a loop", 2, StartupSettings::FileName, loop},
        {"a link to nothing", 1, "missing.ini", "defaults"},
        {"a link through a regular file", 1, "real.ini/x", "defaults"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        korimaru::testing::TemporaryFolder folder;
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        korimaru::testing::writeBytes(folder.file("real.ini"), "timeout_ms = 700\n");
        ASSERT_EQ(::chmod(folder.file("real.ini").c_str(), 0644), 0);
        std::string next = k.target;
        for (int i = k.chain; i >= 1; --i) {
            const std::string link =
                i == 1 ? std::string(StartupSettings::FileName) : "link" + std::to_string(i);
            std::filesystem::create_symlink(next, folder.file(link));
            next = link;
        }
        const std::string beside = folder.file(StartupSettings::FileName);
        EXPECT_EQ(loadFrom(folder.path()),
                  k.reason.empty() || k.reason == "defaults"
                      ? k.reason
                      : beside + ": 設定ファイルを読み込めません。" + k.reason);
    }
}

// The same with other users' folders, files and links, which only the
// superuser can make: a program folder of another user's, a korimaru.ini of
// another user's, and another user's link in its place (never followed, even
// to the user's own file). A file of another user's that the user names
// with --settings is read.
TEST(StartupSettings, FileBesideTheProgramOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a folder, a file or a link to another user needs the superuser";
    }
    enum class Theirs { Folder, File, Link, FileBehindOwnLink };
    struct Case {
        const char* name;
        Theirs theirs;
        std::string reason;
    };
    const Case cases[] = {
        {"the program folder", Theirs::Folder, FolderOthersCanWrite},
        {"korimaru.ini", Theirs::File, FileOthersCanWrite},
        {"a link in korimaru.ini's place", Theirs::Link, OthersLink},
        {"the file a link of the user's own leads to", Theirs::FileBehindOwnLink,
         FileOthersCanWrite},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        korimaru::testing::TemporaryFolder folder;
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        const std::string beside = folder.file(StartupSettings::FileName);
        const std::string real = folder.file("real.ini");
        korimaru::testing::writeBytes(real, "timeout_ms = 700\n");
        switch (k.theirs) {
        case Theirs::Folder:
            std::filesystem::rename(real, beside);
            giveAway(folder.path());
            break;
        case Theirs::File:
            std::filesystem::rename(real, beside);
            giveAway(beside);
            break;
        case Theirs::Link:
            std::filesystem::create_symlink(real, beside);
            giveAway(beside);
            break;
        case Theirs::FileBehindOwnLink:
            std::filesystem::create_symlink(real, beside);
            giveAway(real);
            break;
        }
        EXPECT_EQ(loadFrom(folder.path()), beside + ": 設定ファイルを読み込めません。" + k.reason);
        EXPECT_EQ(loadFrom(folder.path(), {"--settings", beside}), "");
    }
}

// For an ordinary user, a program in a folder of the superuser's (such as
// /usr/bin) has its korimaru.ini read when the superuser's file is no one
// else's to write, also where the superuser laid it out as a link to a file of
// its own (/usr/bin/korimaru.ini leading to /etc/korimaru.ini); a folder whose
// group may write it is refused as for anyone. The folders are prepared by the
// superuser, and the user nobody loads them.
TEST(StartupSettings, OrdinaryUserReadsTheFileBesideAProgramOfTheSuperuser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a program folder of the superuser's can only be prepared by the superuser";
    }
    korimaru::testing::TemporaryFolder root;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    struct Case {
        const char* name;
        mode_t folderMode;
        std::optional<mode_t> linkedFolderMode; // korimaru.ini a link into such a folder
        std::string reason;
    };
    const Case cases[] = {
        {"like /usr/bin", 0755, std::nullopt, ""},
        {"a link of the superuser's to its file", 0755, 0755, ""},
        {"its group may write", 0775, std::nullopt, FolderOthersCanWrite},
        // Anyone could swap the superuser's file there for another one.
        {"a link into a folder others may write", 0755, 0777, FilesFolderOthersCanWrite},
    };
    int folders = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string bin = root.file(std::to_string(++folders));
        std::filesystem::create_directory(bin);
        ASSERT_EQ(::chmod(bin.c_str(), k.folderMode), 0);
        const std::string beside = bin + "/" + StartupSettings::FileName;
        const std::string etc = root.file("etc" + std::to_string(folders));
        if (k.linkedFolderMode) {
            std::filesystem::create_directory(etc);
            ASSERT_EQ(::chmod(etc.c_str(), *k.linkedFolderMode), 0);
        }
        const bool superusersLink = k.linkedFolderMode.has_value();
        const std::string file = superusersLink ? etc + "/korimaru.ini" : beside;
        korimaru::testing::writeBytes(file, "timeout_ms = 700\n");
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        if (superusersLink) {
            std::filesystem::create_symlink(file, beside);
        }
        EXPECT_EQ(korimaru::testing::asOrdinaryUser([&] { return loadFrom(bin); }),
                  k.reason.empty() ? "" : beside + ": 設定ファイルを読み込めません。" + k.reason);
    }
}

// The installed program finds the system's settings file from its own folder,
// as the installation laid both out; a program that was not installed (a
// build's, in no folder named as the installed program's) has none.
TEST(StartupSettings, SystemFileIsFoundFromTheInstalledProgramsFolder) {
    struct Case {
        const char* folder;
        const char* fromBin;
        const char* path;
    };
    const Case cases[] = {
        {"/usr/bin", "../../etc/korimaru/korimaru.ini", "/etc/korimaru/korimaru.ini"},
        {"/usr/local/bin", "../etc/korimaru/korimaru.ini", "/usr/local/etc/korimaru/korimaru.ini"},
        {"/tmp/stage/usr/bin", "../../etc/korimaru/korimaru.ini",
         "/tmp/stage/etc/korimaru/korimaru.ini"},
        {"/home/user/korimaru/build/src", "../../etc/korimaru/korimaru.ini", ""},
        {"/usr/bin", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.folder);
        EXPECT_EQ(systemSettingsPath(k.folder, "bin", k.fromBin), k.path);
    }
}

namespace {

const std::string SystemFolderOthersCanWrite = "このファイルのあるフォルダーには他のユーザーも書き"
                                               "込めます（他のユーザーが置いたファイルかもしれま"
                                               "せん）。";

} // namespace

// The system's file is read only when no korimaru.ini stands beside the
// program (anything there by that name comes first, a file refused included),
// and --settings comes before both. It is judged as the file beside the
// program, its own folder standing for the program's: where another user can
// write it or its folder, the start is refused with the reason.
TEST(StartupSettings, SystemFileWhenNoneBesideTheProgram) {
    struct Case {
        const char* name;
        std::optional<std::string> beside; // korimaru.ini's text ("loop": a loop of links)
        std::optional<std::string> system; // the system file's text
        mode_t systemMode = 0644;
        mode_t systemFolderMode = 0755;
        std::vector<std::string> args = {};
        std::string answer = ""; // "" when the system file was read (timeout 700)
        korimaru::testing::GroupOf folderGroup = korimaru::testing::GroupOf::Unchanged;
    };
    const Case cases[] = {
        {"the system's file alone", std::nullopt, "timeout_ms = 700\n"},
        {"none anywhere", std::nullopt, std::nullopt, 0644, 0755, {}, "defaults"},
        {"the file beside the program first",
         "timeout_ms = 800\n",
         "timeout_ms = 700\n",
         0666,
         0777,
         {},
         "timeout 800"},
        {"a loop beside the program is no absence",
         "loop",
         "timeout_ms = 700\n",
         0644,
         0755,
         {},
         "beside: シンボリックリンクが循環しています。"},
        {"a named file before both",
         std::nullopt,
         "timeout_ms = 700\n",
         0644,
         0755,
         {"--settings", "named"},
         "timeout 1500"},
        {"others may write the system's file",
         std::nullopt,
         "timeout_ms = 700\n",
         0646,
         0755,
         {},
         "system: " + FileOthersCanWrite},
        {"its group, one of other accounts too, may write its folder",
         std::nullopt,
         "timeout_ms = 700\n",
         0644,
         0775,
         {},
         "system: " + SystemFolderOthersCanWrite,
         korimaru::testing::GroupOf::Shared},
        {"a mistake in it",
         std::nullopt,
         "timeout_ms = soon\n",
         0644,
         0755,
         {},
         "system: 1行目: timeout_ms には1から600000までの整数を指定してください。"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        korimaru::testing::TemporaryFolder root;
        ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
        const std::string bin = root.file("bin");
        const std::string etc = root.file("etc");
        std::filesystem::create_directory(bin);
        std::filesystem::create_directory(etc);
        const std::string beside = bin + "/" + StartupSettings::FileName;
        const std::string system = etc + "/korimaru.ini";
        const std::string named = root.file("named.ini");
        korimaru::testing::writeBytes(named, "timeout_ms = 1500\n");
        if (k.beside == "loop") {
            std::filesystem::create_symlink(beside, beside);
        } else if (k.beside) {
            korimaru::testing::writeBytes(beside, *k.beside);
        }
        if (k.system) {
            korimaru::testing::writeBytes(system, *k.system);
            ASSERT_EQ(::chmod(system.c_str(), k.systemMode), 0);
        }
        ASSERT_EQ(::chmod(bin.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(etc.c_str(), k.systemFolderMode), 0);
        if (!korimaru::testing::giveGroup(etc, k.folderGroup)) {
            continue; // no group of that kind for this user
        }
        std::vector<std::string> args = k.args;
        for (std::string& arg : args) {
            arg = arg == "named" ? named : arg;
        }
        const auto load = [&] {
            std::string error;
            const auto options = parseStartupOptions(args, error);
            StartupSettings settings;
            if (!options ||
                !loadStartupSettings(*options, bin, DiskFileStore(), settings, error, system)) {
                return error;
            }
            return settings.timeout == 700ms ? std::string()
                   : settings.timeout == 20000ms
                       ? std::string("defaults")
                       : "timeout " + std::to_string(settings.timeout.count());
        };
        std::string expected = k.answer;
        for (const auto& [word, path] : {std::pair{"beside: ", beside}, {"system: ", system}}) {
            if (expected.rfind(word, 0) == 0) {
                const std::string rest = expected.substr(std::string(word).size());
                expected = path + (rest.find("行目") != std::string::npos
                                       ? ": " + rest
                                       : ": 設定ファイルを読み込めません。" + rest);
            }
        }
        EXPECT_EQ(load(), expected);
        // As installed, the system's file is the superuser's: an ordinary
        // user reads it on the same terms.
        if (::geteuid() == 0) {
            EXPECT_EQ(korimaru::testing::asOrdinaryUser(load), expected);
        }
    }
}

// The settings file the package installs holds the built-in defaults as
// comments: as it stands it changes nothing, and with its comment signs taken
// away it says what korimaru does without it.
TEST(StartupSettings, InstalledSettingsFileHoldsTheDefaults) {
    std::ifstream in(std::string(KORIMARU_TESTS_DIR) + "/../data/korimaru.ini", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    StartupSettings asShipped;
    ASSERT_TRUE(applySettingsText(asShipped, text, error)) << error;
    std::string uncommented;
    int keys = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("# ", 0) == 0 && line.find(" = ") != std::string::npos &&
            line.find(' ', 2) == line.find(" = ")) {
            uncommented += line.substr(2) + "\n";
            ++keys;
        }
    }
    EXPECT_EQ(keys, 7); // page, the four clock sites, allow_plain_http, timeout_ms
    StartupSettings fromComments;
    ASSERT_TRUE(applySettingsText(fromComments, uncommented, error)) << error;
    const StartupSettings defaults;
    for (const StartupSettings* s : {&asShipped, &fromComments}) {
        EXPECT_EQ(s->page, defaults.page);
        EXPECT_EQ(s->clockSites, defaults.clockSites);
        EXPECT_EQ(s->allowPlainHttp, defaults.allowPlainHttp);
        EXPECT_EQ(s->timeout, defaults.timeout);
    }
}
