// The expiry header on real dates: written by the test-only writer (the
// reading steps backwards) and read by CheckExpiryHeader.

#include "commands/CommandStages.h"
#include "commands/ExpiryHeader.h"
#include "runtime/RuntimeError.h"
#include "support/ExpiryHeaderWriter.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <gtest/gtest.h>

namespace korimaru::testing {
namespace {

using namespace std::chrono;

const Text Key = u"鍵コード1234";

class ExpiryHeader : public ::testing::Test {
protected:
    FakeUi ui;
    std::unique_ptr<Session> s = startedSession(ui.localNow());
    CommandStages stages = CommandStages::standard();
    const year_month_day today{floor<days>(ui.localNow())};

    ExpiryCheck check(Text& text, const Text& key = Key) {
        return CheckExpiryHeader(*s, ui, stages, text, key, today);
    }
    Text headed(const Text& text, sys_days expiry, const Text& key = Key, char16_t mark = u'*',
                char16_t g10 = u'7') {
        return withExpiryHeader(*s, ui, stages, text, key, codedDateFor(year_month_day{expiry}),
                                mark, g10);
    }
};

TEST_F(ExpiryHeader, RoundsFollowTheKeysSecondOrThirdCharacter) {
    struct Case {
        Text key;
        int32_t rounds;
    };
    // v = code + 32768: "a" 32865, "b" 32866, U+0000 32768, U+0002 32770,
    // "!" 32801, U+FF71 (-143) 32625.
    const Text nul(1, u'\0');
    const Text two(1, u'\u0002');
    for (const Case& c : {Case{u"xaxxxx", 65}, Case{u"xxbxxxx", 66}, Case{u"x" + nul + u"xxxx", 68},
                          Case{u"x" + two + u"xxxx", 20}, Case{u"xx" + two + u"xxxx", 21},
                          Case{u"x!xxxx", 10}, Case{u"x\uFF71xxxx", 25}}) {
        EXPECT_EQ(expiryRounds(c.key), c.rounds) << toUtf8(c.key);
    }
}

TEST_F(ExpiryHeader, TextsWithoutAHeaderGoOnUnchanged) {
    for (const Text& t : {Text(), Text(u"a"), Text(u"a\r\r"), Text(u"a\r\rAbcdefghijklmnopq"),
                          Text(u"a\r*bcdefghijklmnopqr"), Text(u"a\n\n*bcdefghijklmnopq"),
                          Text(u"ab\r\r*cdefghijklmnopq")}) {
        Text text = t;
        EXPECT_EQ(check(text), ExpiryCheck::Accepted);
        EXPECT_EQ(text, t);
    }
}

TEST_F(ExpiryHeader, ExpiringTodayIsAcceptedAndCutOff) {
    for (char16_t mark : ExpiryMarks) {
        for (const Text& plain : {Text(u"a"), Text(u"あいう"), Text(u"先頭\r\n二行目"),
                                  Text(u"ABCDEFGHIJKLMNOPQRSTUVWXY")}) {
            Text text = headed(plain, sys_days{today}, Key, mark);
            ASSERT_EQ(text.size(), plain.size() + 16);
            EXPECT_EQ(check(text), ExpiryCheck::Accepted) << toUtf8(plain);
            EXPECT_EQ(text, plain);
        }
    }
}

TEST_F(ExpiryHeader, ExpiredYesterdayIsRefused) {
    Text text = headed(u"秘密の文", sys_days{today} - days{1});
    EXPECT_EQ(check(text), ExpiryCheck::Expired);
    Text later = headed(u"秘密の文", sys_days{today} + days{400});
    EXPECT_EQ(check(later), ExpiryCheck::Accepted);
    Text longAgo = headed(u"秘密の文", sys_days{year{2001} / 2 / 3});
    EXPECT_EQ(check(longAgo), ExpiryCheck::Expired);
}

// The day's second digit is coded against the key's third character and the
// cut text's fourth (a blank when it has fewer): texts of 17-19 and of 20 or
// more characters with the header, and keys of both parities.
TEST_F(ExpiryHeader, TheDayIsCodedAgainstTheTextAndTheKey) {
    for (const Text& key :
         {Key, Text(u"鍵コード12345"), Text(u"abcdef"), Text(u"\uFF71\uFF72\uFF73\uFF74\uFF75")}) {
        for (const Text& plain :
             {Text(u"a"), Text(u"ab"), Text(u"abc"), Text(u"abcd"), Text(u"ab\uFFFFd")}) {
            for (int offset : {-1, 0, 9, 10}) {
                Text text = headed(plain, sys_days{today} + days{offset}, key);
                EXPECT_EQ(check(text, key),
                          offset < 0 ? ExpiryCheck::Expired : ExpiryCheck::Accepted)
                    << toUtf8(key) << " / " << toUtf8(plain) << " / " << offset;
            }
        }
    }
}

TEST_F(ExpiryHeader, TheTenthDigitIsNotRead) {
    for (char16_t g10 : {u'0', u'5', u'9'}) {
        Text text = headed(u"本文", sys_days{today} - days{1}, Key, u'#', g10);
        EXPECT_EQ(check(text), ExpiryCheck::Expired);
    }
}

TEST_F(ExpiryHeader, AMarkedTextOf16CharactersKeepsItsHeader) {
    const Text t = Text(u"a\r\r%") + u"123456789012";
    ASSERT_EQ(t.size(), 16u);
    Text text = t;
    EXPECT_EQ(check(text), ExpiryCheck::Accepted);
    EXPECT_EQ(text, t);
}

// Where the header cannot be read, the step raises: the command's error
// handling takes it.
TEST_F(ExpiryHeader, UnreadableHeadersRaise) {
    Text six = u"a\r\r*12";
    EXPECT_THROW(check(six), RuntimeError);
    for (const Text& date :
         {Text(u"2025/02/30"), Text(u"2025/13/01"), Text(u"2025/00/10"), Text(u"0000/01/01")}) {
        Text text = withExpiryHeader(*s, ui, stages, u"本文です", Key, date);
        EXPECT_THROW(check(text), RuntimeError) << toUtf8(date);
    }
}

TEST_F(ExpiryHeader, AStopWhileTheDigitsArePermutedStops) {
    Text text = headed(u"本文", sys_days{today});
    stages.permuteDigits = [](Session& ss, UiPort&, const Text& t) {
        ss.AbortOrError = true;
        return t.substr(0, 3);
    };
    EXPECT_EQ(check(text), ExpiryCheck::Stopped);
}

TEST_F(ExpiryHeader, AStopDuringTheRoundsEndsThemAndStops) {
    Text text = headed(u"本文", sys_days{today} - days{1});
    // Each round lets the window breathe once, after the pumps of the
    // permutation and the merge: stop in the first round.
    Text whole = text;
    uint64_t before = ui.pumpCount();
    ASSERT_EQ(check(whole), ExpiryCheck::Expired);
    const uint64_t ahead = ui.pumpCount() - before - static_cast<uint64_t>(expiryRounds(Key));
    before = ui.pumpCount();
    ui.atPump(before + ahead + 1, [this] { s->AbortOrError = true; });
    // Cut short, the rounds would leave the digits misplaced: no date is read
    // from them.
    EXPECT_EQ(check(text), ExpiryCheck::Stopped);
    EXPECT_EQ(ui.pumpCount(), before + ahead + 1);
}

} // namespace
} // namespace korimaru::testing
