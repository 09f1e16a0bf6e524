// The notice log "InfoLog.txt": whether a notice is new, reading the log,
// writing it through a temporary file, and never replacing a log that could not
// be read.

#include "StartupFixture.h"
#include "app/startup/NoticeLog.h"
#include "app/startup/StartupMessages.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace korimaru;
using namespace korimaru::testing;

TEST(StartupNoticeLog, AppFolderEndsInOneSeparator) {
    Session s;
    AppFolderPath(s, "/opt/korimaru");
    EXPECT_EQ(s.AppFolder, u"/opt/korimaru/");
    AppFolderPath(s, "/");
    EXPECT_EQ(s.AppFolder, u"/");
    EXPECT_EQ(noticeLogPath(s), "/InfoLog.txt");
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
        EXPECT_EQ(f.c.noticeLogUnreadable, k.readError);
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

// A log that could not be read is never replaced, whatever the user does.
TEST(StartupNoticeLog, UnreadableLogIsNeverOverwritten) {
    const std::string original = sjis(u"古いお知らせ\r\n");
    StartupFixture f;
    writeBytes(f.logPath(), original);
    f.files.failRead = true;
    f.s.NoticeText = u"A";
    ShowNoticeIfNew(f.s, f.c);
    ASSERT_TRUE(f.windows.noticeOpen);
    f.s.NoticeAcknowledged = true;
    f.windows.closeNoticeWindow();
    EXPECT_EQ(readBytes(f.logPath()), original);
    EXPECT_EQ(f.files.replaces, 0);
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
