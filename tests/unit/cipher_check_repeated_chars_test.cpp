// The plain-text repetition check: the threshold Int(n/2) + Int(n/6) compared
// strictly, texts of 8 characters or fewer never refused, exact comparison of
// characters, the pumps, the stop and the status line; and the encrypt
// command's refusal with its message.

#include "cipher/passes/CheckRepeatedChars.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "unit/CommandFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::targetSession;

struct RepetitionCase {
    const char* name;
    Text text;
    uint8_t tooMany;
};

void PrintTo(const RepetitionCase& c, std::ostream* os) {
    *os << c.name;
}

Text repeatedThen(int count, char16_t c, const Text& rest) {
    return Text(static_cast<size_t>(count), c) + rest;
}

class Repetition : public ::testing::TestWithParam<RepetitionCase> {};

TEST_P(Repetition, ComparesTheCountWithTheThreshold) {
    auto s = targetSession();
    FakeUi ui;
    uint8_t tooMany = 7; // whatever it held before
    CheckRepeatedChars(*s, ui, GetParam().text, tooMany);
    EXPECT_EQ(tooMany, GetParam().tooMany);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Repetition,
    ::testing::Values(
        RepetitionCase{"EightEqualPass", Text(8, u'あ'), 0},
        RepetitionCase{"NineWithSixEqual", repeatedThen(6, u'a', u"bcd"), 1},
        RepetitionCase{"NineWithFiveEqual", repeatedThen(5, u'a', u"bcde"), 0},
        RepetitionCase{"TwelveWithNineEqual", repeatedThen(9, u'x', u"yz1"), 1},
        RepetitionCase{"TwelveWithEightEqual", repeatedThen(8, u'x', u"yz12"), 0},
        RepetitionCase{"EighteenWithThirteenEqual", repeatedThen(13, u'漢', u"字かなカナ"), 1},
        RepetitionCase{"EighteenWithTwelveEqual", repeatedThen(12, u'漢', u"字かなカナ。"), 0},
        RepetitionCase{"TwentyFiveWithSeventeenEqual", repeatedThen(17, u' ', u"abcdefgh"), 1},
        RepetitionCase{"TwentyFiveWithSixteenEqual", repeatedThen(16, u' ', u"abcdefghi"), 0},
        // The repeated character may stand anywhere, last included.
        RepetitionCase{"RepeatsAtTheEnd", Text(u"bcd") + Text(6, u'a'), 1},
        // Case, width and kana form make different characters.
        RepetitionCase{"CaseCountsApart", u"aaaaaAAAAA", 0},
        RepetitionCase{"WidthCountsApart", u"AAAAAＡＡＡＡＡ", 0},
        RepetitionCase{"KanaFormCountsApart", u"ああああアアアアア", 0},
        // A packed text: the separators and characters of its tokens count
        // like any other character.
        RepetitionCase{"TokenCharactersCount", u"\tあ\tあ\tあ\tああああああ", 1},
        RepetitionCase{"TokenSeparatorsCount", u"\t\t\t\t\t\t\tあいう", 1},
        RepetitionCase{"FewTokenSeparatorsPass", u"\tあ\tいうえおかきく", 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CheckRepeatedChars, PumpsOncePerPositionOfALongerText) {
    auto s = targetSession();
    FakeUi ui;
    uint8_t tooMany = 0;
    CheckRepeatedChars(*s, ui, u"12345678", tooMany);
    EXPECT_EQ(ui.pumpCount(), 0u);
    CheckRepeatedChars(*s, ui, u"abcdefghijk", tooMany);
    EXPECT_EQ(ui.pumpCount(), 11u);
    // The first character over the threshold ends the scan there.
    CheckRepeatedChars(*s, ui, u"xaaaaaaabc", tooMany);
    EXPECT_EQ(tooMany, 1);
    EXPECT_EQ(ui.pumpCount(), 13u);
}

TEST(CheckRepeatedChars, AStopEndsTheScanAndBlanksTheStatus) {
    // Already stopped: only the first position is counted.
    auto s = targetSession();
    s->AbortOrError = true;
    FakeUi ui;
    ui.setStatus(u"中止されました。");
    uint8_t tooMany = 1;
    CheckRepeatedChars(*s, ui, u"baaaaaaaa", tooMany); // 'a' never counted
    EXPECT_EQ(tooMany, 0);
    EXPECT_EQ(ui.pumpCount(), 1u);
    EXPECT_EQ(ui.status(), u"");
    CheckRepeatedChars(*s, ui, u"aaaaaaabc", tooMany); // the first position's character exceeds
    EXPECT_EQ(tooMany, 1);

    // Eight characters or fewer: no scan, but the status line is blanked.
    FakeUi shortUi;
    shortUi.setStatus(u"中止されました。");
    CheckRepeatedChars(*s, shortUi, u"aaaa", tooMany);
    EXPECT_EQ(tooMany, 0);
    EXPECT_EQ(shortUi.status(), u"");
    EXPECT_EQ(shortUi.pumpCount(), 0u);

    // A close confirmed on the way ends the scan with 0 and leaves the status.
    auto t = targetSession();
    FakeUi closing;
    closing.setStatus(u"処理中");
    closing.atPump(2, [&] { t->QuitRequested = true; });
    CheckRepeatedChars(*t, closing, u"bcaaaaaaaa", tooMany);
    EXPECT_EQ(tooMany, 0);
    EXPECT_EQ(closing.pumpCount(), 2u);
    EXPECT_EQ(closing.status(), u"処理中");
}

class RepetitionRefusal : public testing::CommandFixture {};

TEST_F(RepetitionRefusal, TheEncryptCommandRefusesATooRepetitiveText) {
    encrypt(u"ああああああいうえ", u"正しい鍵コード123");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, u"繰り返し文字が多い、または総文字数に対して同じ文字が多い"
                                     u"ので解読防止のため暗号化できません。");
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(s->EncryptCount, 0);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"");

    FakeUi other;
    auto run = testing::startedSession(other.localNow());
    other.setBoxText(TextBox::Upper, u"あああああいうえお");
    other.setKeyCodeText(u"正しい鍵コード123");
    Command1_Click(*run, other, stages);
    EXPECT_EQ(run->EncryptCount, 1) << "five of nine pass";
}

} // namespace
} // namespace korimaru
