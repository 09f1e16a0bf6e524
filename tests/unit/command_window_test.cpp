// The main window's smaller commands (copy, stop, strength list, closing), the
// run-time limits, KeyParameter and the strength letters.

#include "CommandFixture.h"
#include "commands/ClockGuards.h"
#include "commands/KeyParameter.h"
#include "commands/Strength.h"
#include "runtime/RuntimeError.h"

#include <gtest/gtest.h>

namespace korimaru::testing {
namespace {

using namespace std::chrono;

// Runs the small window commands against a fake UI and a session, then checks the clock limits and
// the key and strength helpers directly. Each window test puts text, flags or a clock time in
// place, calls the handler, and reads back the boxes, status, messages and session flags. Cases
// that need clean state build their own OtherRun, because handlers leave flags behind in the
// session.
class WindowCommands : public CommandFixture {};

// ---- Copy buttons ----

TEST_F(WindowCommands, CopyPutsTheWholeUntrimmedBoxOnTheClipboard) {
    // The blanks and the line break at the ends would be lost if the handler trimmed the text
    // before copying.
    ui.setBoxText(TextBox::Upper, u"  上の箱\r\n");
    ui.setBoxText(TextBox::Lower, u"下の箱 ");
    Command8_Click(*s, ui);
    EXPECT_EQ(ui.clipboardText(), u"  上の箱\r\n");
    EXPECT_EQ(ui.status(), u"クリップボードにコピー完了");
    Command4_Click(*s, ui);
    EXPECT_EQ(ui.clipboardText(), u"下の箱 ");
    EXPECT_EQ(shown(), (std::vector<Text>{u"クリップボードにコピーしました。",
                                          u"クリップボードにコピーしました。"}));
    EXPECT_EQ(ui.messages().back().icon, MessageIcon::Information);
    EXPECT_FALSE(s->CommandBusy);
}

TEST_F(WindowCommands, CopyDoesNothingForABlankBoxOrWhileBusy) {
    // Spaces alone count as blank. The busy flag is still clear here, so this click tests
    // blankness by itself; the next has real text and tests the flag by itself.
    ui.setBoxText(TextBox::Upper, u"     ");
    Command8_Click(*s, ui);
    ui.setBoxText(TextBox::Lower, u"text");
    s->CommandBusy = true;
    Command4_Click(*s, ui);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(ui.clipboardText(), u"");
    // The history is checked because status() would not reveal a text that was shown and then
    // cleared.
    EXPECT_TRUE(ui.statusHistory().empty());
}

TEST_F(WindowCommands, ACopyThatFailsSaysSo) {
    ui.setBoxText(TextBox::Upper, u"text");
    ui.setClipboardFails(true);
    Command8_Click(*s, ui);
    EXPECT_EQ(ui.status(), u"クリップボードエラー");
    EXPECT_EQ(shown(), std::vector<Text>{u"クリップボードにコピーの際にエラーしました。"});
    EXPECT_EQ(ui.messages().back().icon, MessageIcon::Warning);
    // A failed copy must release the busy flag too, or later copies would be ignored.
    EXPECT_FALSE(s->CommandBusy);
}

TEST_F(WindowCommands, WhileClosingCopyShowsNoBox) {
    // Closing suppresses the message box but not the copy itself, so the clipboard is still
    // filled.
    s->QuitRequested = true;
    ui.setBoxText(TextBox::Upper, u"text");
    Command8_Click(*s, ui);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(ui.clipboardText(), u"text");
}

// ---- Stop, strength list, closing ----

TEST_F(WindowCommands, StopAsksTheCommandToStop) {
    Command5_Click(*s, ui);
    // This flag also lets the window close without a question, as the "Stopped" row of the closing
    // test shows.
    EXPECT_TRUE(s->AbortOrError);
    EXPECT_TRUE(s->UserStop);
    EXPECT_EQ(ui.status(), u"中止されました。");
}

TEST_F(WindowCommands, TheStrengthListTakesOnlyItsFourItems) {
    struct Case {
        Text typed;
        uint8_t strength;
        Text shownAfter;
    };
    // The match is exact: a missing digit, the digit 5, a full-width 3, an empty text or a leading
    // blank falls back to strength 1, and the list text is rewritten to match.
    for (const Case& c : {Case{u"暗号強度1", 1, u"暗号強度1"}, Case{u"暗号強度3", 3, u"暗号強度3"},
                          Case{u"暗号強度4", 4, u"暗号強度4"}, Case{u"暗号強度", 1, u"暗号強度1"},
                          Case{u"暗号強度5", 1, u"暗号強度1"}, Case{u"暗号強度３", 1, u"暗号強度1"},
                          Case{u"", 1, u"暗号強度1"}, Case{u" 暗号強度2", 1, u"暗号強度1"}}) {
        // 9 is no valid strength and the status is filled beforehand, so a pass succeeds only if
        // the handler writes both.
        s->StrengthLevel = 9;
        ui.setStatus(u"前の状態");
        ui.setStrengthText(c.typed);
        Combo1_Change(*s, ui);
        EXPECT_EQ(s->StrengthLevel, c.strength) << toUtf8(c.typed);
        EXPECT_EQ(ui.strengthText(), c.shownAfter);
        EXPECT_EQ(ui.status(), u"");
    }
}

TEST_F(WindowCommands, ClosingAsksUnlessAStopOrTheProgramsOwnCloseStands) {
    struct Case {
        const char* name;
        bool abort, quit, shuttingDown, sessionEnding;
        MessageAnswer answer;
        bool asked, closes;
    };
    // The last four rows queue No, yet expect the window to close: had the question been asked,
    // that answer would have kept it open.
    const Case cases[] = {
        {"Yes", false, false, false, false, MessageAnswer::Yes, true, true},
        {"No", false, false, false, false, MessageAnswer::No, true, false},
        {"Cancel", false, false, false, false, MessageAnswer::Cancel, true, false},
        {"Stopped", true, false, false, false, MessageAnswer::No, false, true},
        {"Quitting", false, true, false, false, MessageAnswer::No, false, true},
        {"ShuttingDown", false, false, true, false, MessageAnswer::No, false, true},
        {"SessionEnding", false, false, false, true, MessageAnswer::No, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh run per row is needed, since a granted close sets QuitRequested, which would
        // skip the question in the next row.
        OtherRun run;
        run.s->AbortOrError = c.abort;
        run.s->QuitRequested = c.quit;
        run.s->ShuttingDown = c.shuttingDown;
        run.ui.queueAnswer(c.answer);
        EXPECT_EQ(Form_QueryUnload(*run.s, run.ui, c.sessionEnding), c.closes);
        EXPECT_EQ(run.s->QuitRequested, c.closes);
        EXPECT_EQ(run.ui.messages().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(run.ui.messages()[0].text, u"korimaruを終了します、よろしいですか？");
            EXPECT_EQ(run.ui.messages()[0].icon, MessageIcon::Question);
        }
    }
}

// ---- Run-time limits ----

TEST(ClockGuards, CountHourBoundariesAndCompareTheDayOfTheMonth) {
    const auto at = [](int y, unsigned m, unsigned d, int h, int min) {
        return local_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min};
    };
    struct Case {
        const char* name;
        LocalDateTime start, now;
        std::optional<ClockGuard> guard;
    };
    // Clock hours are counted, not elapsed time: 10:50 back to 10:05 crosses none, while 10:05
    // back to 9:59 crosses one. From 10:59 to 10:30 next day is 23 h 31 min but 24 boundaries, so
    // RunTime wins over DateChanged. The last two rows keep the same day of the month, so only the
    // hour count can catch them.
    const Case cases[] = {
        {"SameMinute", at(2025, 6, 5, 10, 0), at(2025, 6, 5, 10, 0), std::nullopt},
        {"LaterTheSameDay", at(2025, 6, 5, 0, 1), at(2025, 6, 5, 23, 59), std::nullopt},
        {"BackWithinTheHour", at(2025, 6, 5, 10, 50), at(2025, 6, 5, 10, 5), std::nullopt},
        {"BackAnHour", at(2025, 6, 5, 10, 5), at(2025, 6, 5, 9, 59), ClockGuard::ClockBack},
        {"PastMidnight", at(2025, 6, 5, 23, 50), at(2025, 6, 6, 0, 30), ClockGuard::DateChanged},
        {"TwentyFourBoundariesIn23Hours", at(2025, 6, 5, 10, 59), at(2025, 6, 6, 10, 30),
         ClockGuard::RunTime},
        {"SameDayNextMonth", at(2025, 6, 5, 10, 0), at(2025, 7, 5, 10, 0), ClockGuard::RunTime},
        {"AYearBack", at(2025, 6, 5, 10, 0), at(2024, 6, 5, 10, 0), ClockGuard::ClockBack},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firedClockGuard(c.start, c.now), c.guard) << c.name;
    }
    EXPECT_EQ(hourBoundaries(at(2025, 6, 5, 10, 59), at(2025, 6, 5, 11, 0)), 1);
}

TEST_F(WindowCommands, BothCommandsRefuseOutsideTheRunsLimits) {
    // 24 hours also changes the date, but the run-time message takes precedence. The 13-hour row
    // reaches the date message only if the fixture starts at 11:00 or later, so that the shift
    // passes midnight.
    const std::pair<hours, Text> cases[] = {
        {hours{24}, u"korimaru_spを起動してから24時間以上経ちます、一度終了して下さい。"},
        {hours{-1}, u"日付時間が正しくありません。"},
        {hours{13}, u"korimaru_spを起動してから日付が変わっています、一度終了して下さい。"},
    };
    for (const auto& [shift, message] : cases) {
        for (bool encrypting : {true, false}) {
            OtherRun run;
            run.ui.setLocalNow(run.s->StartTime + shift);
            run.ui.setBoxText(TextBox::Upper, u"入力された文字列");
            run.ui.setKeyCodeText(u"key-code 7");
            if (encrypting) {
                Command1_Click(*run.s, run.ui, stages);
            } else {
                Command2_Click(*run.s, run.ui, stages);
            }
            ASSERT_EQ(run.ui.messages().size(), 1u);
            EXPECT_EQ(run.ui.messages()[0].text, message);
            EXPECT_EQ(run.ui.messages()[0].icon, MessageIcon::Information);
            EXPECT_EQ(run.ui.boxText(TextBox::Upper), u"入力された文字列");
            EXPECT_EQ(run.ui.status(), u"");
            // A refusal for the clock must not count as a wrong key.
            EXPECT_EQ(run.s->WrongKeyCount, 0);
            EXPECT_FALSE(run.s->CommandBusy);
        }
    }
}

// ---- KeyParameter and the strength letters ----

TEST(KeyParameter, FromTheThirdOrFourthCharacter) {
    struct Case {
        Text key;
        uint8_t value;
    };
    // Built by count, because a literal with an embedded nul would end there when converted from a
    // pointer.
    const Text nul(1, u'\0');
    // The key's length, blanks included, picks the character, and v is 32768 plus its code. In the
    // last row nine characters are odd, so character 4 is "b" (98), v = 32866 and the result 66;
    // trimming would pick "d" and give 68.
    const Case cases[] = {
        {u"ab" + nul + u"defg0", 68}, // even: character 3, v = 32768
        {u"abc" + nul + u"efg", 68},  // odd: character 4
        {u"abcdefg", 68},             // odd: "d", v = 32868
        {u"abcdefgh", 67},            // even: "c", v = 32867
        {u"ab\u0002defgh", 22},       // even: v = 32770 ends in 0
        {u"abc\u0002efg", 23},        // odd: the same character as character 4
        {u"ab%defgh", 50},            // even: "%" (37), v = 32805: tens digit 0
        {u"abc%efg", 50},             // odd
        {u"  abcdefg", 66},           // a leading blank shifts the character: "b"
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyParameterOf(c.key), c.value) << toUtf8(c.key);
    }
    // Two characters is an even length, which asks for a third character that does not exist.
    EXPECT_THROW(keyParameterOf(u"ab"), RuntimeError);
}

TEST(Strength, LettersAndItems) {
    const char16_t letters[] = {u'I', u'k', u'Z', u'q'};
    for (uint8_t strength = 1; strength <= 4; ++strength) {
        EXPECT_EQ(strengthLetter(strength), letters[strength - 1]);
        EXPECT_EQ(strengthOfLetter(letters[strength - 1]), strength);
        EXPECT_EQ(strengthOfItem(StrengthItems[strength - 1]), strength);
    }
    // Out-of-range strengths share the letter of strength 4, so converting to a letter and back
    // turns 0 into 4.
    EXPECT_EQ(strengthLetter(0), u'q');
    // Letters are matched by case and width; anything unknown reads as 4.
    for (char16_t other : {u'i', u'K', u'z', u'Ｉ', u'漢'}) {
        EXPECT_EQ(strengthOfLetter(other), 4);
    }
    // Here an unknown item gives 0, whereas the list handler settles on 1 for the same text.
    EXPECT_EQ(strengthOfItem(u"暗号強度"), 0);
}

} // namespace
} // namespace korimaru::testing
