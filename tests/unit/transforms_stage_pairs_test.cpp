// The stage pairs the key-code setup builds and the cipher cores reuse:
// CharsToNumbers / NumbersToChars, SubstituteDigits / UnsubstituteDigits,
// WalkDigitSubst1 against the encrypt core's ten-case substitution, and
// DigitPatternFormat. Each encrypt-side stage must come back through its
// decrypt-side inverse for every text, with the committed constants.

#include "generated/CharNumbersPlan.h"
#include "generated/DigitSubstPlan.h"
#include "generated/WalkDigitSubstPlan.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "transforms/digits/SubstituteDigits.h"
#include "transforms/digits/UnsubstituteDigits.h"
#include "transforms/digits/WalkDigitSubst1.h"
#include "transforms/numbers/CharNumberRelays.h"
#include "transforms/numbers/CharsToNumbers.h"
#include "transforms/numbers/DigitPatternFormat.h"
#include "transforms/numbers/NumbersToChars.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::targetSession;

class StagePairs : public ::testing::Test {
protected:
    std::unique_ptr<Session> s = targetSession();
    FakeUi ui;
    std::mt19937_64 rng{20241217};

    Text randomText(int maxLength, char16_t lo, char16_t hi) {
        const int n = std::uniform_int_distribution<int>(0, maxLength)(rng);
        Text t;
        for (int i = 0; i < n; ++i) {
            t += static_cast<char16_t>(std::uniform_int_distribution<int>(lo, hi)(rng));
        }
        return t;
    }
    Text randomDigits(int maxLength) { return randomText(maxLength, u'0', u'9'); }
};

// ---- CharsToNumbers / NumbersToChars ----

TEST_F(StagePairs, NumbersToCharsGivesBackWhatCharsToNumbersWrote) {
    for (int n = 0; n < 300; ++n) {
        // Any code unit, surrogate halves and U+0000 included.
        const Text text = randomText(40, 0x0000, 0xFFFF);
        const Text digits = CharsToNumbers(*s, ui, text);
        ASSERT_EQ(digits.size(), 5 * text.size());
        ASSERT_EQ(digits.find_first_not_of(u"0123456789"), Text::npos);
        ASSERT_EQ(NumbersToChars(*s, ui, digits), text);
    }
}

TEST_F(StagePairs, EveryCodeBecomesFiveDigits) {
    // The extremes of the signed codes and a few between.
    for (const char16_t c : {u'\0', u'\x7FFF', u'\x8000', u'\xFFFF', u'A', u' ', u'\x3042'}) {
        const Text digits = CharsToNumbers(*s, ui, Text(1, c));
        const double code = static_cast<double>(charCode(Text(1, c)));
        EXPECT_EQ(digits, formatNumber(code + CharNumbersPlan.CharChunkOffset, u"00000"));
    }
}

TEST_F(StagePairs, CharNumberRelaysGiveTheWorkersResults) {
    const Text text = u"a\U0001F600b\x3042"; // a surrogate pair survives the reversals
    EXPECT_EQ(RelayCharsToNumbers(*s, ui, text), CharsToNumbers(*s, ui, text));
    const Text digits = CharsToNumbers(*s, ui, text);
    EXPECT_EQ(RelayNumbersToChars(*s, ui, digits), text);
}

TEST_F(StagePairs, AStopGivesTheEmptyText) {
    ui.atPump(2, [&] { s->AbortOrError = true; });
    EXPECT_EQ(CharsToNumbers(*s, ui, u"abcdef"), u"");
}

// ---- SubstituteDigits / UnsubstituteDigits ----

TEST_F(StagePairs, SubstituteDigitsPermutesTheDigitsAndKeepsEverythingElse) {
    const auto& plan = DigitSubstPlan;
    const std::array<int32_t, 10> image = {
        plan.DigitSubstOf0, plan.DigitSubstOf1, plan.DigitSubstOf2, plan.DigitSubstOf3,
        plan.DigitSubstOf4, plan.DigitSubstOf5, plan.DigitSubstOf6, plan.DigitSubstOf7,
        plan.DigitSubstOf8, plan.DigitSubstOf9};
    Text expected;
    const Text text = u"0123456789-a \x3042"
                      u"9";
    for (char16_t c : text) {
        expected += c >= u'0' && c <= u'9' ? static_cast<char16_t>(u'0' + image[c - u'0']) : c;
    }
    EXPECT_EQ(SubstituteDigits(*s, ui, text), expected);
}

TEST_F(StagePairs, UnsubstituteDigitsGivesBackWhatSubstituteDigitsWrote) {
    for (int n = 0; n < 200; ++n) {
        const Text digits = randomDigits(60);
        const Text substituted = SubstituteDigits(*s, ui, digits);
        ASSERT_EQ(substituted.size(), digits.size());
        ASSERT_EQ(UnsubstituteDigits(*s, ui, substituted), digits);
        // Texts that are not digits only come back too: other characters
        // pass both sides unchanged.
        const Text mixed = randomText(30, u' ', u'~');
        ASSERT_EQ(UnsubstituteDigits(*s, ui, SubstituteDigits(*s, ui, mixed)), mixed);
    }
}

// ---- WalkDigitSubst1 against the encrypt core's ten-case substitution ----

TEST_F(StagePairs, WalkDigitSubst1UndoesTheTenCaseSubstitution) {
    const auto& plan = WalkDigitSubstPlan;
    const std::array<int32_t, 10> image = {
        plan.TenCaseImage0, plan.TenCaseImage1, plan.TenCaseImage2, plan.TenCaseImage3,
        plan.TenCaseImage4, plan.TenCaseImage5, plan.TenCaseImage6, plan.TenCaseImage7,
        plan.TenCaseImage8, plan.TenCaseImage9};
    for (int n = 0; n < 200; ++n) {
        const Text digits = randomDigits(60);
        Text encrypted; // what the encrypt core's ten cases make of it
        for (char16_t c : digits) {
            encrypted += static_cast<char16_t>(u'0' + image[c - u'0']);
        }
        ASSERT_EQ(WalkDigitSubst1(*s, ui, encrypted), digits);
    }
}

TEST_F(StagePairs, WalkDigitSubst1KeepsTheLengthOfAnyText) {
    // Every character matches a case (a non-digit reads 0), so the selector
    // pipeline that runs it keeps its lengths.
    const Text text = u"ab-9 \x3042.";
    const Text out = WalkDigitSubst1(*s, ui, text);
    EXPECT_EQ(out.size(), text.size());
    EXPECT_EQ(out.find_first_not_of(u"0123456789"), Text::npos);
}

// ---- DigitPatternFormat ----

TEST(DigitPatternFormat, WritesTheNumberThroughThePattern) {
    struct Case {
        const char16_t* value;
        const char16_t* pattern;
        const char16_t* result;
    };
    for (const Case& c : std::initializer_list<Case>{{u"7", u"00", u"07"},
                                                     {u"123", u"0-0", u"12-3"},
                                                     {u"45", u"20", u"245"},
                                                     {u"-5", u"10", u"-15"},
                                                     {u"0", u"030", u"030"},
                                                     {u"123456", u"00000", u"123456"},
                                                     {u"-123", u"00000", u"-00123"},
                                                     {u"2.5", u"000", u"003"}}) {
        EXPECT_EQ(DigitPatternFormat(c.value, c.pattern), Text(c.result))
            << toUtf8(c.value) << " " << toUtf8(c.pattern);
    }
}

} // namespace
} // namespace korimaru
