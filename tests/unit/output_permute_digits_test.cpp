// The digit permutation of the expiry header (output/PermuteDigits.h) and its
// 999-link relay.

#include "output/PermuteDigits.h"
#include "output/PermuteDigitsRelay.h"
#include "output/generated/DigitPermutation.h"
#include "support/FakeUi.h"

#include <gtest/gtest.h>

namespace korimaru {
namespace {

using testing::FakeUi;

// The digit must be u'0' to u'9', because its distance from u'0' indexes the table unchecked: u'7'
// picks entry 7.
Text imageOf(char16_t digit) {
    return Text(1, DigitPermutation[static_cast<size_t>(digit - u'0')]);
}

TEST(PermuteDigits, EveryDigitBecomesItsImageInPlace) {
    Session s;
    FakeUi ui;
    EXPECT_EQ(PermuteDigits(s, ui, u""), u"");
    const Text digits = u"2025061512345";
    Text expected;
    for (char16_t d : digits) {
        expected += imageOf(d);
    }
    EXPECT_EQ(PermuteDigits(s, ui, digits), expected);
    // The digits in ascending order must spell out the table itself, which also pins its length to
    // ten.
    EXPECT_EQ(PermuteDigits(s, ui, u"0123456789"), Text(DigitPermutation));
    // One pump per character: 13 for the first text, 10 for the second and none for the empty one.
    EXPECT_EQ(ui.pumpCount(), 13u + 10u);
}

// Anything but the ten ASCII digits reads as 0, the full-width digits too.
TEST(PermuteDigits, OtherCharactersReadAsZero) {
    Session s;
    FakeUi ui;
    for (const char16_t* other : {u"a", u" ", u"\r", u"漢", u"５", u"-", u"\uFFFF"}) {
        EXPECT_EQ(PermuteDigits(s, ui, other), imageOf(u'0')) << toUtf8(other);
    }
}

TEST(PermuteDigits, AStopGivesTheEmptyText) {
    Session s;
    s.AbortOrError = true;
    FakeUi preset;
    EXPECT_EQ(PermuteDigits(s, preset, u"123"), u"");
    // A flag set beforehand still costs one pump, so the stop is noticed only after pumping.
    EXPECT_EQ(preset.pumpCount(), 1u);
    // Cleared so that only QuitRequested can end the next run.
    s.AbortOrError = false;
    FakeUi midway;
    midway.atPump(5, [&] { s.QuitRequested = true; });
    // The stop comes at the fifth of 13 pumps, and no partial result is returned.
    EXPECT_EQ(PermuteDigits(s, midway, u"0123456789012"), u"");
    EXPECT_EQ(midway.pumpCount(), 5u);
}

TEST(PermuteDigits, ReachedThroughItsRelay) {
    EXPECT_EQ(RelayPermuteDigitsChain, RelayChain::plain(999));
    Session s;
    FakeUi ui;
    EXPECT_EQ(RelayPermuteDigits(s, ui, u"9876543210123"), PermuteDigits(s, ui, u"9876543210123"));
}

} // namespace
} // namespace korimaru
