// The notice log "InfoLog.txt": whether a notice is new, reading the log,
// writing it through a temporary file, and never replacing a log that could not
// be read.

#include "StartupFixture.h"
#include "app/startup/NoticeLog.h"
#include "app/startup/StartupMessages.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korimaru;
using namespace korimaru::testing;

namespace {

// Notes every name made, removed or renamed in one folder (not below it)
// from its making on.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watching_ = fd_ >= 0 &&
                    ::inotify_add_watch(fd_, folder.c_str(),
                                        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) >= 0;
    }
    ~FolderWatch() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool watching() const { return watching_; }
    // Whether any name in the folder changed so far.
    bool changed() const {
        alignas(inotify_event) char events[4096];
        return ::read(fd_, events, sizeof events) > 0;
    }

private:
    int fd_;
    bool watching_ = false;
};

// `tail` after as many "-" as make `size` bytes in all.
std::string upTo(size_t size, const std::string& tail) {
    return std::string(size - tail.size(), '-') + tail;
}

// A user id that is not this process's: nobody's.
constexpr uid_t AnotherUser = 65534;

// Gives `path` (a symbolic link itself, not what it leads to) to another user;
// only the superuser can.
void giveAway(const std::string& path) {
    ASSERT_EQ(::lchown(path.c_str(), AnotherUser, AnotherUser), 0) << path;
}

} // namespace

TEST(StartupNoticeLog, AppFolderEndsInOneSeparator) {
    StartupFixture f;
    AppFolderPath(f.s, "/opt/korimaru");
    EXPECT_EQ(f.s.AppFolder, "/opt/korimaru/");
    AppFolderPath(f.s, "/");
    EXPECT_EQ(f.s.AppFolder, "/");
    // The root folder, closed as it is to every user but the superuser, with
    // no data folder: no file is fit to be written, "/InfoLog.txt" least of all.
    f.files.closedFolder = "/";
    EXPECT_EQ(noticeLogPath(f.s, f.c), "");
    f.c.dataFolder = "/home/me/.local/share/korimaru";
    EXPECT_EQ(noticeLogPath(f.s, f.c), "/home/me/.local/share/korimaru/InfoLog.txt");
}

// A program folder whose name is not UTF-8 (a code page 932 name, as Japanese
// archives carry) keeps its bytes: the log beside the program is read and
// written, and the notice is known at the next start.
TEST(StartupNoticeLog, FolderNameThatIsNotUtf8KeepsItsBytes) {
    StartupFixture f;
    const std::string folder = f.folder.file(sjis(u"暗号ソフト"));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    AppFolderPath(f.s, folder);
    EXPECT_EQ(f.s.AppFolder, folder + "/");
    writeBytes(folder + "/InfoLog.txt", sjis(u"古い\r\n"));
    f.s.NoticeText = u"新しい";
    ShowNoticeIfNew(f.s, f.c);
    ASSERT_TRUE(f.windows.noticeOpen);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(readBytes(folder + "/InfoLog.txt"), sjis(u"古い\r\n新しい\r\n"));
    StartupFixture next;
    AppFolderPath(next.s, folder);
    next.s.NoticeText = u"新しい";
    ShowNoticeIfNew(next.s, next.c);
    EXPECT_FALSE(next.windows.noticeOpen);
    EXPECT_TRUE(next.ui.messages().empty());
}

// $XDG_DATA_HOME/korimaru, else ~/.local/share/korimaru; a relative
// XDG_DATA_HOME or HOME does not count, and without HOME "~" is the home
// folder of the password database.
TEST(StartupNoticeLog, UserDataFolderFollowsXdg) {
    const passwd* account = ::getpwuid(::geteuid());
    const std::string accountHome = account != nullptr ? account->pw_dir : "";
    const std::string accountData =
        accountHome.starts_with('/') ? accountHome + "/.local/share/korimaru" : "";
    struct Case {
        const char* dataHome; // nullptr: unset
        const char* home;
        std::string folder;
    };
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/korimaru"},
        {nullptr, "/home/me", "/home/me/.local/share/korimaru"},
        {"", "/home/me", "/home/me/.local/share/korimaru"},
        {"relative", "/home/me", "/home/me/.local/share/korimaru"},
        {"/data/me", nullptr, "/data/me/korimaru"},
        {nullptr, nullptr, accountData},
        {"relative", "relative", accountData},
        {nullptr, "", accountData},
    };
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto put = [](const char* name, const char* value) {
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    const auto dataHome = keep("XDG_DATA_HOME");
    const auto home = keep("HOME");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.folder);
        put("XDG_DATA_HOME", k.dataHome);
        put("HOME", k.home);
        EXPECT_EQ(userDataFolder(), k.folder);
    }
    put("XDG_DATA_HOME", dataHome ? dataHome->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

// The log stays beside the program while this process can write there;
// otherwise (installed into a folder of the system's) it lives in the user's
// data folder, made on the first write, and is read from there at the next
// start.
TEST(StartupNoticeLog, UnwritableProgramFolderKeepsTheLogInTheDataFolder) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "writable");
        TemporaryFolder home;
        const std::string data = home.file("share/korimaru");
        const std::string dataLog = data + "/InfoLog.txt";
        StartupFixture f;
        f.c.dataFolder = data;
        f.files.closedFolder = closed ? f.s.AppFolder : "";
        f.s.NoticeText = u"A";
        ShowNoticeIfNew(f.s, f.c);
        ASSERT_TRUE(f.windows.noticeOpen);
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        EXPECT_EQ(readBytes(closed ? dataLog : f.logPath()), "A\r\n");
        EXPECT_FALSE(std::filesystem::exists(closed ? f.logPath() : data));

        StartupFixture next;
        next.c.dataFolder = data;
        next.files.closedFolder = closed ? next.s.AppFolder : "";
        writeBytes(next.logPath(), closed ? "" : "A\r\n");
        next.s.NoticeText = u"A";
        ShowNoticeIfNew(next.s, next.c);
        EXPECT_FALSE(next.windows.noticeOpen);
    }
}

// With the program folder closed and no log in the data folder yet, a log
// beside the program (from when the folder could be written) still counts,
// and the first write carries its notices over into the data folder.
TEST(StartupNoticeLog, LogBesideAClosedProgramFolderIsReadAndCarriedOver) {
    TemporaryFolder home;
    const std::string dataLog = home.file("korimaru/InfoLog.txt");
    StartupFixture f;
    f.c.dataFolder = home.file("korimaru");
    f.files.closedFolder = f.s.AppFolder;
    writeBytes(f.logPath(), sjis(u"古い\r\n"));
    f.s.NoticeText = u"古い";
    ShowNoticeIfNew(f.s, f.c);
    EXPECT_FALSE(f.windows.noticeOpen);

    f.s.NoticeText = u"新しい";
    ShowNoticeIfNew(f.s, f.c);
    ASSERT_TRUE(f.windows.noticeOpen);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(readBytes(dataLog), sjis(u"古い\r\n新しい\r\n"));
    EXPECT_EQ(readBytes(f.logPath()), sjis(u"古い\r\n"));
}

// With the program folder writable again and no log beside the program yet,
// the data folder's log (from when the folder was closed) still counts, and
// the first write carries its notices over to the log beside the program.
TEST(StartupNoticeLog, DataFolderLogIsReadAndCarriedOverOnceTheProgramFolderOpens) {
    TemporaryFolder home;
    const std::string dataLog = home.file("korimaru/InfoLog.txt");
    std::filesystem::create_directory(home.file("korimaru"));
    writeBytes(dataLog, sjis(u"古い\r\n"));
    StartupFixture f;
    f.c.dataFolder = home.file("korimaru");
    f.s.NoticeText = u"古い";
    ShowNoticeIfNew(f.s, f.c);
    EXPECT_FALSE(f.windows.noticeOpen);

    f.s.NoticeText = u"新しい";
    ShowNoticeIfNew(f.s, f.c);
    ASSERT_TRUE(f.windows.noticeOpen);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(readBytes(f.logPath()), sjis(u"古い\r\n新しい\r\n"));
    EXPECT_EQ(readBytes(dataLog), sjis(u"古い\r\n"));
}

// When both logs exist, a notice acknowledged into either one is known (the
// program folder closed then, or writable again), and the write carries the
// other log over as one block, so that a notice of several lines stays whole
// and known once the other log is gone; the other log is left as it is.
TEST(StartupNoticeLog, BothLogsCountAndTheWriteCarriesTheOtherOver) {
    struct Case {
        const char* name;
        bool closed;
        std::string written; // the log korimaru writes, before the write
    };
    const Case cases[] = {
        {"written beside the program", false, sjis(u"共通\r\n目\r\n")},
        {"written in the data folder", true, sjis(u"共通\r\n目\r\n")},
        // The carried-over block starts on a line of its own.
        {"its last line not ended", false, sjis(u"共通\r\n目")},
    };
    for (const auto& [name, closed, written] : cases) {
        SCOPED_TRACE(name);
        TemporaryFolder home;
        const std::string data = home.file("korimaru");
        const std::string dataLog = data + "/InfoLog.txt";
        std::filesystem::create_directory(data);
        StartupFixture f;
        f.c.dataFolder = data;
        f.files.closedFolder = closed ? f.s.AppFolder : "";
        const std::string target = closed ? dataLog : f.logPath();
        const std::string other = closed ? f.logPath() : dataLog;
        writeBytes(target, written);
        writeBytes(other, sjis(u"共通\r\n承認済み\r\n二行\r\n目"));
        for (const Text notice : {u"承認済み", u"二行\r\n目"}) {
            f.s.NoticeText = notice;
            ShowNoticeIfNew(f.s, f.c);
            EXPECT_FALSE(f.windows.noticeOpen);
        }

        f.s.NoticeText = u"新しい";
        ShowNoticeIfNew(f.s, f.c);
        ASSERT_TRUE(f.windows.noticeOpen);
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        EXPECT_EQ(readBytes(target),
                  sjis(u"共通\r\n目\r\n共通\r\n承認済み\r\n二行\r\n目\r\n新しい\r\n"));
        EXPECT_EQ(readBytes(other), sjis(u"共通\r\n承認済み\r\n二行\r\n目"));

        std::filesystem::remove(other);
        for (const Text notice : {u"承認済み", u"二行\r\n目", u"新しい"}) {
            f.s.NoticeText = notice;
            ShowNoticeIfNew(f.s, f.c);
            EXPECT_FALSE(f.windows.noticeOpen);
        }
    }
}

// A log that cannot be read vouches for nothing, but does not silence the
// one that could: a notice the readable log holds is known (the message about
// the other is still shown, and start-up goes on).
TEST(StartupNoticeLog, AnUnreadableLogDoesNotHideWhatTheOtherKnows) {
    TemporaryFolder home;
    const std::string data = home.file("korimaru");
    std::filesystem::create_directories(data + "/InfoLog.txt"); // a folder: its read fails
    StartupFixture f;
    f.c.dataFolder = data;
    writeBytes(f.logPath(), sjis(u"既知\r\n"));
    f.s.NoticeText = u"既知";
    ShowNoticeIfNew(f.s, f.c);
    EXPECT_FALSE(f.windows.noticeOpen);
    EXPECT_FALSE(f.s.AbortOrError);
    ASSERT_EQ(f.ui.messages().size(), 1u);
    EXPECT_EQ(f.ui.messages()[0].text, startup_text::NoticeLogUnreadable);
    EXPECT_EQ(readBytes(f.logPath()), sjis(u"既知\r\n"));
}

// The file to write is decided when the log is read: a program folder that
// closes while the notice window is open does not send the write to the data
// folder's log, which was never read (here, the read of the log beside the
// program failed, so nothing is written at all).
TEST(StartupNoticeLog, FileToWriteIsDecidedWhenTheLogIsRead) {
    TemporaryFolder home;
    const std::string data = home.file("korimaru");
    const std::string dataLog = data + "/InfoLog.txt";
    std::filesystem::create_directory(data);
    writeBytes(dataLog, "old\r\n");
    StartupFixture f;
    f.c.dataFolder = data;
    writeBytes(f.logPath(), "beside\r\n");
    f.files.failRead = true;
    f.s.NoticeText = u"A";
    ShowNoticeIfNew(f.s, f.c);
    ASSERT_TRUE(f.windows.noticeOpen);
    f.files.closedFolder = f.s.AppFolder; // closed while the window is open
    f.files.failRead = false;
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(readBytes(dataLog), "old\r\n");
    EXPECT_EQ(readBytes(f.logPath()), "beside\r\n");
    EXPECT_EQ(f.files.replaces, 0);
}

TEST(StartupNoticeLog, NoticeIsKnownWhenTheLogHoldsItAnywhere) {
    EXPECT_TRUE(noticeKnown(u"old\r\nnew notice\r\n", u"new notice"));
    EXPECT_TRUE(noticeKnown(u"a longer notice\r\n", u"longer")); // inside a longer one
    EXPECT_FALSE(noticeKnown(u"New Notice\r\n", u"new notice")); // case counts
    EXPECT_FALSE(noticeKnown(u"", u"notice"));
    EXPECT_TRUE(noticeKnown(u"x\r\n", u""));
    EXPECT_FALSE(noticeKnown(u"", u""));
}

// ShowNoticeIfNew with the log file in each state it can be in.
TEST(StartupNoticeLog, WhichLogsShowTheNotice) {
    const Text notice = u"メンテナンスのお知らせ\r\n二行目";
    struct Case {
        const char* name;
        std::optional<std::string> file; // nullopt: no file
        bool directory = false;          // a folder stands where the file should
        bool failRead = false;
        bool shown;
        bool readError;
    };
    const Case cases[] = {
        {"no log", std::nullopt, false, false, true, false},
        {"empty log", std::string(), false, false, true, false},
        {"log holds it", sjis(u"古い\r\n" + notice + u"\r\n"), false, false, false, false},
        {"log holds a longer one", sjis(u"前書き" + notice + u"後書き\r\n"), false, false, false,
         false},
        {"log without it", sjis(u"古い\r\n"), false, false, true, false},
        // Bytes that are no code page 932 text cost only themselves: the rest
        // of the log still counts, and no error is shown.
        {"not Shift-JIS", std::string("\x82\xA0\x80\xFF"), false, false, true, false},
        {"holds it after undecodable bytes", "\x80\xFF" + sjis(u"古い\r\n" + notice + u"\r\n"),
         false, false, false, false},
        {"holds it, a broken lead byte before it", "\x82\r\n" + sjis(notice + u"\r\n"), false,
         false, false, false},
        {"a folder", std::nullopt, true, false, true, true},
        {"read fails", sjis(notice), false, true, true, true},
        // Read whole up to its bound, and not at all past it.
        {"exactly 1 MiB, holding it", upTo(kNoticeLogMaxBytes, sjis(notice + u"\r\n")), false,
         false, false, false},
        {"a byte over 1 MiB, holding it", upTo(kNoticeLogMaxBytes + 1, sjis(notice + u"\r\n")),
         false, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartupFixture f;
        if (k.file) {
            writeBytes(f.logPath(), *k.file);
        }
        if (k.directory) {
            std::filesystem::create_directory(f.logPath());
        }
        f.files.failRead = k.failRead;
        f.s.NoticeText = notice;
        ShowNoticeIfNew(f.s, f.c);
        EXPECT_EQ(f.windows.noticeOpen, k.shown);
        EXPECT_FALSE(f.s.AbortOrError); // a read error does not stop the road
        EXPECT_EQ(f.c.unreadableNoticeLog, k.readError ? f.logPath() : "");
        if (k.readError) {
            ASSERT_EQ(f.ui.messages().size(), 1u);
            EXPECT_EQ(f.ui.messages()[0].text, startup_text::NoticeLogUnreadable);
            EXPECT_EQ(f.ui.messages()[0].icon, MessageIcon::Warning);
        } else {
            EXPECT_TRUE(f.ui.messages().empty());
        }
        if (k.shown) {
            EXPECT_EQ(f.windows.events.back(), "openNotice");
            EXPECT_EQ(f.windows.noticesShown, std::vector<Text>{notice});
        }
    }
}

TEST(StartupNoticeLog, AcknowledgedNoticeIsAppendedWithCrLf) {
    StartupFixture f;
    writeBytes(f.logPath(), sjis(u"古いお知らせ\r\n"));
    f.s.NoticeText = u"新しいお知らせ";
    ShowNoticeIfNew(f.s, f.c);
    ASSERT_TRUE(f.windows.noticeOpen);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(readBytes(f.logPath()), sjis(u"古いお知らせ\r\n新しいお知らせ\r\n"));
    // Nothing but the log is left in the folder (the temporary file was renamed).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(StartupNoticeLog, FirstAcknowledgedNoticeCreatesTheLog) {
    StartupFixture f;
    f.s.NoticeText = u"A";
    ShowNoticeIfNew(f.s, f.c);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(readBytes(f.logPath()), "A\r\n");
}

TEST(StartupNoticeLog, NoticeClosedWithoutTheTickIsNotWritten) {
    StartupFixture f;
    f.s.NoticeText = u"A";
    ShowNoticeIfNew(f.s, f.c);
    f.windows.closeNoticeWindow();
    EXPECT_FALSE(f.files.exists(f.logPath()));
    EXPECT_EQ(f.files.replaces, 0);
    EXPECT_EQ(f.s.NoticeLog, u"A\r\n"); // the run's log still grows
}

// A log that could not be read is never replaced, whatever the user does: one
// whose read failed, and one longer than the log's bound (a sparse file of
// 2 MiB here, which costs no disk).
TEST(StartupNoticeLog, UnreadableLogIsNeverOverwritten) {
    for (const bool tooLong : {false, true}) {
        SCOPED_TRACE(tooLong ? "over 1 MiB" : "read fails");
        std::string original = sjis(u"古いお知らせ\r\n");
        StartupFixture f;
        writeBytes(f.logPath(), original);
        if (tooLong) {
            original.resize(2 * kNoticeLogMaxBytes);
            ASSERT_EQ(::truncate(f.logPath().c_str(), static_cast<off_t>(original.size())), 0);
        }
        f.files.failRead = !tooLong;
        f.s.NoticeText = u"A";
        ShowNoticeIfNew(f.s, f.c);
        ASSERT_TRUE(f.windows.noticeOpen);
        EXPECT_EQ(f.ui.messages().size(), 1u);
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        EXPECT_EQ(readBytes(f.logPath()), original);
        EXPECT_EQ(f.files.replaces, 0);
    }
}

// A log that the next start could not read is never written: a notice that
// would take the log past its bound is offered again instead. One that makes
// it exactly as long as the bound is written, for the next start reads it.
TEST(StartupNoticeLog, NoWriteTakesTheLogPastItsBound) {
    for (const size_t after : {kNoticeLogMaxBytes, kNoticeLogMaxBytes + 1}) {
        const bool written = after <= kNoticeLogMaxBytes;
        SCOPED_TRACE(written ? "exactly 1 MiB" : "a byte more");
        const std::string original = upTo(after - 3, "old\r\n"); // the notice adds "A\r\n"
        StartupFixture f;
        writeBytes(f.logPath(), original);
        f.s.NoticeText = u"A";
        ShowNoticeIfNew(f.s, f.c);
        ASSERT_TRUE(f.windows.noticeOpen);
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        EXPECT_EQ(f.files.replaces, written ? 1 : 0);
        EXPECT_EQ(readBytes(f.logPath()), written ? original + "A\r\n" : original);
        EXPECT_TRUE(f.ui.messages().empty());
    }
}

// With the program folder closed and no data folder (neither XDG_DATA_HOME
// nor HOME absolute, and no home in the password database), no file is
// written: the log beside the program still counts, and an acknowledged
// notice is offered again at the next start.
TEST(StartupNoticeLog, NoPlaceToWriteWritesNothing) {
    StartupFixture f;
    f.files.closedFolder = f.s.AppFolder;
    writeBytes(f.logPath(), "old\r\n");
    f.s.NoticeText = u"old";
    ShowNoticeIfNew(f.s, f.c);
    EXPECT_FALSE(f.windows.noticeOpen);
    f.s.NoticeText = u"A";
    ShowNoticeIfNew(f.s, f.c);
    ASSERT_TRUE(f.windows.noticeOpen);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(f.files.replaces, 0);
    EXPECT_EQ(readBytes(f.logPath()), "old\r\n");
    EXPECT_TRUE(f.ui.messages().empty());
}

// A program folder that another user can write, or that another user owns,
// holds no log of the user's: anyone there could put a link to one of the
// user's files in the log's place. The data folder takes the log, and a file
// that stands beside the program there is not read either: its notices do not
// count, nor is its text carried over into the user's log.
TEST(StartupNoticeLog, ProgramFolderOthersCanWriteHoldsNoLog) {
    struct Case {
        const char* name;
        mode_t mode;
        bool anotherOwner;
        bool beside;
        GroupOf group = GroupOf::Unchanged;
    };
    const Case cases[] = {
        {"the user's own", 0700, false, true},
        {"its group may write", 0770, false, false, GroupOf::Shared},
        {"its group, the user's private group, may write", 0770, false, true, GroupOf::Private},
        {"others may write", 0707, false, false},
        {"a shared folder such as /tmp", 01777, false, false},
        {"another user's", 0755, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.anotherOwner && ::geteuid() != 0) {
            // The last case: the others have run.
            GTEST_SKIP() << "a folder of another owner needs the superuser to give it away (the "
                            "other cases ran)";
        }
        TemporaryFolder home;
        const std::string dataLog = home.file("korimaru/InfoLog.txt");
        StartupFixture f;
        f.c.dataFolder = home.file("korimaru");
        ASSERT_EQ(::chmod(f.folder.path().c_str(), k.mode), 0);
        if (k.anotherOwner) {
            giveAway(f.folder.path());
        }
        if (!giveGroup(f.folder.path(), k.group)) {
            continue; // no such group here
        }
        writeBytes(f.logPath(), "B\r\n"); // the user's own log, or planted
        f.s.NoticeText = u"A";
        ShowNoticeIfNew(f.s, f.c);
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        EXPECT_EQ(readBytes(f.logPath()), k.beside ? "B\r\nA\r\n" : "B\r\n");
        EXPECT_EQ(readBytes(dataLog),
                  k.beside ? std::nullopt : std::optional<std::string>("A\r\n"));
        EXPECT_TRUE(f.ui.messages().empty());
    }
}

// A symbolic link that another user owns is never followed, wherever it
// stands: as the log, in the chain of links the log leads through, or in
// place of a folder on the way to the file a link of the user's own leads to
// (one in a folder anyone may write, which another user can swap for a link
// to the user's own folder). Such a log counts as one that cannot be read
// (its message, the notice shown), and the file it leads to, one of the
// user's, is neither read as the log nor written; the link stays. This does
// not hang on the system's own protection of links in shared folders (Linux's
// fs.protected_symlinks), which would refuse only some of these reads, and
// none of the writes korimaru's own link walk made.
TEST(StartupNoticeLog, LinkOfAnotherUserIsNeverFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a link of another user needs the superuser";
    }
    enum class Theirs {
        Log,            // the log is their link
        BehindOwnLink,  // the log is the user's own link to their link
        FolderOnTheWay, // their link takes the place of a folder the user's link leads through
    };
    struct Case {
        const char* name;
        mode_t folderMode;
        Theirs theirs;
        bool plantedLater; // the link appears while the notice window is open
        bool message;      // the link is read: a log that cannot be, with its message
    };
    const Case cases[] = {
        {"in the user's own folder", 0700, Theirs::Log, false, true},
        // Not even read there: a program folder that others can write holds
        // no log of the user's.
        {"in a shared folder such as /tmp", 01777, Theirs::Log, false, false},
        {"behind a link of the user's own", 0700, Theirs::BehindOwnLink, false, true},
        {"planted while the notice window is open", 0700, Theirs::Log, true, false},
        {"for a folder on the way", 0700, Theirs::FolderOnTheWay, false, true},
        {"for a folder on the way, planted while the notice window is open", 0700,
         Theirs::FolderOnTheWay, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TemporaryFolder elsewhere;
        const std::string victim = elsewhere.file("diary.txt");
        writeBytes(victim, "private, A\r\n");
        TemporaryFolder home;
        StartupFixture f;
        f.c.dataFolder = home.file("korimaru");
        ASSERT_EQ(::chmod(f.folder.path().c_str(), k.folderMode), 0);
        // A folder anyone may write, and in it a folder of the user's that
        // holds the file the user's own log leads to.
        TemporaryFolder shared;
        ASSERT_EQ(::chmod(shared.path().c_str(), 0777), 0);
        const std::string onTheWay = shared.file("notes");
        if (k.theirs == Theirs::FolderOnTheWay) {
            std::filesystem::create_directory(onTheWay);
            std::filesystem::create_symlink(onTheWay + "/diary.txt", f.logPath());
        }
        const auto plant = [&] {
            switch (k.theirs) {
            case Theirs::Log:
                std::filesystem::create_symlink(victim, f.logPath());
                giveAway(f.logPath());
                break;
            case Theirs::BehindOwnLink: {
                const std::string theirs = elsewhere.file("theirs");
                std::filesystem::create_symlink(victim, theirs);
                giveAway(theirs);
                std::filesystem::create_symlink(theirs, f.logPath());
                break;
            }
            case Theirs::FolderOnTheWay:
                std::filesystem::remove_all(onTheWay);
                std::filesystem::create_symlink(elsewhere.path(), onTheWay);
                giveAway(onTheWay);
                break;
            }
        };
        if (!k.plantedLater) {
            plant();
        }
        f.s.NoticeText = u"A";
        ShowNoticeIfNew(f.s, f.c);
        EXPECT_TRUE(f.windows.noticeOpen); // the victim's "A" does not count
        EXPECT_EQ(f.ui.messages().size(), k.message ? 1u : 0u);
        if (k.plantedLater) {
            plant();
        }
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        EXPECT_EQ(readBytes(victim), "private, A\r\n");
        EXPECT_TRUE(std::filesystem::is_symlink(f.logPath()));
    }
}

// The superuser's links, which a system may rest on (/home leading to
// /usr/home, say), are followed where they stand for a folder on the way to
// the log: no other user can make one. A log that is itself a link of the
// superuser's is refused all the same, as any link of another user.
TEST(StartupNoticeLog, SuperusersLinkIsFollowedOnlyForAFolder) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a link of the superuser's seen by another user needs the superuser";
    }
    TemporaryFolder root;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    const std::string real = root.file("usr-home");
    std::filesystem::create_directory(real);
    writeBytes(real + "/InfoLog.txt", "old\r\n");
    giveAway(real);
    giveAway(real + "/InfoLog.txt");
    std::filesystem::create_symlink("usr-home", root.file("home"));
    std::filesystem::create_symlink("usr-home/InfoLog.txt", root.file("log"));
    // Run by the other user, whose files they are.
    const std::string answer = asOrdinaryUser([&] {
        DiskFileStore disk;
        const std::string throughFolder = root.file("home/InfoLog.txt");
        const FileRead read = disk.read(throughFolder, kNoticeLogMaxBytes, Links::OwnOnly);
        const bool replaced = disk.replace(throughFolder, "new\r\n");
        const FileRead asLog = disk.read(root.file("log"), kNoticeLogMaxBytes, Links::OwnOnly);
        const bool replacedAsLog = disk.replace(root.file("log"), "log\r\n");
        return read.bytes + (replaced ? "replaced; " : "kept; ") +
               (asLog.failure == ReadFailure::OthersLink ? "refused, " : "read, ") +
               (replacedAsLog ? "replaced" : "kept");
    });
    EXPECT_EQ(answer, "old\r\nreplaced; refused, kept");
    EXPECT_EQ(readBytes(real + "/InfoLog.txt"), "new\r\n");
}

// Only the file whose read failed is spared: with the program folder closed,
// an unreadable log beside the program (the system's, say) does not keep the
// notice out of the data folder, where the next start finds it; an unreadable
// log in the data folder is left as it is.
TEST(StartupNoticeLog, FailedReadSparesOnlyThatFile) {
    for (const bool inDataFolder : {false, true}) {
        SCOPED_TRACE(inDataFolder ? "the data folder's" : "beside the program");
        TemporaryFolder home;
        const std::string data = home.file("korimaru");
        const std::string dataLog = data + "/InfoLog.txt";
        StartupFixture f;
        f.c.dataFolder = data;
        f.files.closedFolder = f.s.AppFolder;
        if (inDataFolder) {
            std::filesystem::create_directory(data);
        }
        const std::string unreadable = inDataFolder ? dataLog : f.logPath();
        writeBytes(unreadable, "old\r\n");
        f.files.failRead = true;
        f.s.NoticeText = u"A";
        ShowNoticeIfNew(f.s, f.c);
        ASSERT_TRUE(f.windows.noticeOpen);
        EXPECT_EQ(f.c.unreadableNoticeLog, unreadable);
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        EXPECT_EQ(readBytes(unreadable), "old\r\n");
        if (inDataFolder) {
            EXPECT_EQ(f.files.replaces, 0);
            continue;
        }
        EXPECT_EQ(readBytes(dataLog), "A\r\n");

        StartupFixture next;
        next.c.dataFolder = data;
        next.files.closedFolder = next.s.AppFolder;
        next.s.NoticeText = u"A";
        ShowNoticeIfNew(next.s, next.c);
        EXPECT_FALSE(next.windows.noticeOpen);
    }
}

// A log holding bytes that are no code page 932 text keeps them: the new notice
// is appended to the file's exact bytes, and nothing is reported.
TEST(StartupNoticeLog, NoticeIsAppendedToTheExactBytesOfAnUndecodableLog) {
    const std::string original =
        "\x82\xA0 not code page 932 \x80\xFF\r\n" + sjis(u"古い\r\n") + "\x82";
    StartupFixture f;
    writeBytes(f.logPath(), original);
    f.s.NoticeText = u"新しいお知らせ";
    ShowNoticeIfNew(f.s, f.c);
    ASSERT_TRUE(f.windows.noticeOpen);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_TRUE(f.ui.messages().empty());
    // The file's last line was not ended (it stops inside a character): it
    // gets its CR LF before the new notice.
    const std::string logged = readBytes(f.logPath()).value_or("");
    EXPECT_EQ(logged, original + "\r\n" + sjis(u"新しいお知らせ\r\n"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    // The next start knows the notice.
    StartupFixture next;
    writeBytes(next.logPath(), logged);
    next.s.NoticeText = u"新しいお知らせ";
    ShowNoticeIfNew(next.s, next.c);
    EXPECT_FALSE(next.windows.noticeOpen);
}

// A log whose last line ends keeps its bytes exactly, with nothing between
// them and the new notice.
TEST(StartupNoticeLog, LogEndingInCrLfGetsTheNoticeRightAfterIt) {
    const std::string original = "\xFD\xFE" + sjis(u"古い\r\n");
    StartupFixture f;
    writeBytes(f.logPath(), original);
    f.s.NoticeText = u"新しい";
    ShowNoticeIfNew(f.s, f.c);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(readBytes(f.logPath()), original + sjis(u"新しい\r\n"));
}

// A notice that came with an undecodable byte (shown as U+FFFD) is logged so
// that the next start knows it and does not offer it again.
TEST(StartupNoticeLog, NoticeWithAnUndecodableByteIsKnownOnceLogged) {
    const Text notice = u"メンテ\uFFFDナンス\uFFFD";
    std::string logged;
    {
        StartupFixture f;
        f.s.NoticeText = notice;
        ShowNoticeIfNew(f.s, f.c);
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        logged = readBytes(f.logPath()).value_or("");
        EXPECT_EQ(logged, sjis(u"メンテ") + "\x80" + sjis(u"ナンス") + "\x80\r\n");
    }
    StartupFixture next;
    writeBytes(next.logPath(), logged);
    next.s.NoticeText = notice;
    ShowNoticeIfNew(next.s, next.c);
    EXPECT_FALSE(next.windows.noticeOpen);
    EXPECT_TRUE(next.ui.messages().empty());
}

TEST(StartupNoticeLog, FailedWriteIsSilentAndKeepsTheOldLog) {
    StartupFixture f;
    writeBytes(f.logPath(), "old\r\n");
    f.files.failReplace = true;
    f.s.NoticeText = u"A";
    ShowNoticeIfNew(f.s, f.c);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(f.files.replaces, 1);
    EXPECT_EQ(readBytes(f.logPath()), "old\r\n");
    EXPECT_TRUE(f.ui.messages().empty());
}

TEST(StartupNoticeLog, NoticeThatShiftJisCannotHoldLeavesTheLogAlone) {
    StartupFixture f;
    writeBytes(f.logPath(), "old\r\n");
    f.s.NoticeText = u"emoji \U0001F600";
    ShowNoticeIfNew(f.s, f.c);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(readBytes(f.logPath()), "old\r\n");
}

// Closing the notice window shows the main window once start-up is done, but
// not while the program is ending (the main window has closed already); an
// acknowledged notice is logged either way.
TEST(StartupNoticeLog, ClosingAfterStartupShowsTheMainWindow) {
    struct Case {
        bool startupDone;
        bool quitting;
        bool showsMain;
    };
    const Case cases[] = {
        {true, false, true},
        {true, true, false},
        {false, false, false},
        {false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.startupDone) + std::to_string(k.quitting));
        StartupFixture f;
        f.s.NoticeText = u"A";
        ShowNoticeIfNew(f.s, f.c);
        f.s.StartupDone = k.startupDone;
        f.s.QuitRequested = k.quitting;
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        EXPECT_EQ(f.windows.events.back(), k.showsMain ? "showMain" : "closeNotice");
        EXPECT_EQ(readBytes(f.logPath()), "A\r\n");
    }
}

// A read-only log is left as it is: the write fails silently, as any failed
// write does, and the notice is offered again at the next start.
TEST(StartupNoticeLog, ReadOnlyLogIsLeftAsItIs) {
    StartupFixture f;
    writeBytes(f.logPath(), "old\r\n");
    ASSERT_EQ(::chmod(f.logPath().c_str(), 0444), 0);
    f.s.NoticeText = u"A";
    ShowNoticeIfNew(f.s, f.c);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(f.files.replaces, 1);
    EXPECT_EQ(readBytes(f.logPath()), "old\r\n");
    EXPECT_EQ(std::filesystem::status(f.logPath()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(f.ui.messages().empty());
}

// A log that is a symbolic link is read and written through it: the file it
// leads to gets the notice, and the link stays a link. A link whose target
// ends in a slash leads to no file, as the system reads it (the log is
// missing): the file named before the slash is neither replaced by the
// notice alone nor made.
TEST(StartupNoticeLog, LogThatIsALinkIsWrittenThroughIt) {
    struct Case {
        const char* name;
        bool relative;
        bool targetExists;
        bool slash; // the link's target ends in a slash
    };
    const Case cases[] = {
        {"absolute", false, true, false},
        {"relative", true, true, false},
        {"to a file not there yet", false, false, false},
        {"to a file, with a slash after it", false, true, true},
        {"relative, to a file not there yet, with a slash after it", true, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartupFixture f;
        const std::string target = f.folder.file("kept/notices.txt");
        std::filesystem::create_directory(f.folder.file("kept"));
        if (k.targetExists) {
            writeBytes(target, "old\r\n");
        }
        std::filesystem::create_symlink(std::string(k.relative ? "kept/notices.txt" : target) +
                                            (k.slash ? "/" : ""),
                                        f.logPath());
        f.s.NoticeText = u"A";
        ShowNoticeIfNew(f.s, f.c);
        ASSERT_TRUE(f.windows.noticeOpen);
        f.s.NoticeAcknowledged = true;
        const FolderWatch besideTheLink(f.folder.path());
        ASSERT_TRUE(besideTheLink.watching());
        f.windows.closeNoticeWindow();
        EXPECT_TRUE(std::filesystem::is_symlink(f.logPath()));
        const std::optional<std::string> held =
            k.targetExists ? std::optional<std::string>("old\r\n") : std::nullopt;
        EXPECT_EQ(readBytes(target), k.slash ? held : held.value_or("") + "A\r\n");
        // The temporary file went to the target's folder, never beside the
        // link (a rename from there fails where the target is on another file
        // system), and was renamed there.
        EXPECT_FALSE(besideTheLink.changed());
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder.file("kept")),
                                std::filesystem::directory_iterator()),
                  k.slash && !k.targetExists ? 0 : 1);
    }
}

// A chain of the user's own links is followed as far as the system follows
// one: through 40 links the log is read, as the system reads it, and written
// through them; a 41st link makes the chain a loop (the system's ELOOP), and
// the file is neither read nor written.
TEST(StartupNoticeLog, ChainOfOwnLinksIsFollowedAsFarAsTheSystemFollowsOne) {
    for (const int count : {40, 41}) {
        SCOPED_TRACE(count);
        TemporaryFolder folder;
        const std::string file = folder.file("notices.txt");
        writeBytes(file, "old\r\n");
        // link1 leads to link2, and so on; the last link leads to the file.
        std::string next = "notices.txt";
        for (int i = count; i >= 1; --i) {
            const std::string link = "link" + std::to_string(i);
            std::filesystem::create_symlink(next, folder.file(link));
            next = link;
        }
        const std::string path = folder.file("link1");
        DiskFileStore disk;
        const FileRead system = disk.read(path, kNoticeLogMaxBytes, Links::Follow);
        const FileRead walked = disk.read(path, kNoticeLogMaxBytes, Links::OwnOnly);
        const bool followed = count <= 40;
        EXPECT_EQ(system.failure, followed ? ReadFailure::None : ReadFailure::LinkLoop);
        EXPECT_EQ(walked.failure, system.failure);
        EXPECT_EQ(walked.bytes, system.bytes);
        EXPECT_EQ(disk.replace(path, "new\r\n"), followed);
        EXPECT_EQ(readBytes(file), followed ? "new\r\n" : "old\r\n");
        EXPECT_TRUE(std::filesystem::is_symlink(path));
    }
}

// An InfoLog.txt that is a loop of the user's own links: the notice is
// offered, and closing the window with the notice acknowledged returns at
// once, leaving the links as they were. The close runs in a child process
// with a time-out, since a walk that never gives up on a loop never returns.
TEST(StartupNoticeLog, LogThatIsALoopOfOwnLinksIsLeftAtOnce) {
    StartupFixture f;
    const std::string other = f.folder.file("loop.txt");
    std::filesystem::create_symlink("loop.txt", f.logPath());
    std::filesystem::create_symlink("InfoLog.txt", other);
    const std::string answer = inChildProcess(
        [&] {
            f.s.NoticeText = u"A";
            ShowNoticeIfNew(f.s, f.c);
            if (!f.windows.noticeOpen) {
                return std::string("not shown");
            }
            f.s.NoticeAcknowledged = true;
            f.windows.closeNoticeWindow();
            return std::string("closed");
        },
        false, std::chrono::seconds{20});
    EXPECT_EQ(answer, "closed");
    EXPECT_EQ(std::filesystem::read_symlink(f.logPath()), "loop.txt");
    EXPECT_EQ(std::filesystem::read_symlink(other), "InfoLog.txt");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.folder.path()),
                            std::filesystem::directory_iterator()),
              2);
}

// For an ordinary user, a program in a folder of the superuser's (such as
// /usr/bin) still has its log beside it read: the superuser's folder and file
// are no other user's to write. The user cannot write there, so an
// acknowledged notice goes to the data folder, with the log beside the
// program carried over. The superuser prepares the folders, and the user
// nobody runs the notice step.
TEST(StartupNoticeLog, OrdinaryUserReadsTheLogBesideAProgramOfTheSuperuser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a program folder of the superuser's can only be prepared by the superuser";
    }
    TemporaryFolder root;
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    const std::string bin = root.file("bin");
    const std::string data = root.file("data");
    std::filesystem::create_directory(bin);
    std::filesystem::create_directory(data);
    ASSERT_EQ(::chmod(bin.c_str(), 0755), 0);
    writeBytes(bin + "/InfoLog.txt", "A\r\n");
    ASSERT_EQ(::chmod((bin + "/InfoLog.txt").c_str(), 0644), 0);
    giveAway(data);
    const std::string answer = asOrdinaryUser([&] {
        StartupFixture f;
        f.c.dataFolder = data + "/korimaru";
        AppFolderPath(f.s, bin);
        f.s.NoticeText = u"A";
        ShowNoticeIfNew(f.s, f.c);
        std::string seen = f.windows.noticeOpen ? "A shown; " : "A known; ";
        f.s.NoticeText = u"B";
        ShowNoticeIfNew(f.s, f.c);
        if (!f.windows.noticeOpen) {
            return seen + "B known";
        }
        f.s.NoticeAcknowledged = true;
        f.windows.closeNoticeWindow();
        return seen + std::to_string(f.ui.messages().size()) + " messages; " +
               readBytes(f.c.dataFolder + "/InfoLog.txt").value_or("no log");
    });
    EXPECT_EQ(answer, "A known; 0 messages; A\r\nB\r\n");
    EXPECT_EQ(readBytes(bin + "/InfoLog.txt"), "A\r\n");
}
