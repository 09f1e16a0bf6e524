// The key digit string and the 1,999-link relay chain that leads to it: the
// conversion against a slow step-by-step model of it (with the planned
// constants), the fallback, the pair passes, the stop, the pumps.

#include "cipher/passes/KeyDigitString.h"
#include "cipher/passes/PassDriverRelays.h"
#include "generated/PassDriversPlan.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::targetSession;

const PassDriversPlanValues& plan = PassDriversPlan;

// The conversion one step at a time, with no shortcut the code might take, so
// a shortcut that goes wrong shows: every position from the start on, its
// character (the first of a slice; a blank for an empty one) as a signed code
// plus the offset, "00000"; the pair passes; the fallback for a text that
// reads 0.
Text literalKeyDigits(const Text& key, bool stopAtOnce = false) {
    Text digits;
    for (int32_t p = plan.KeyDigitStart; p <= len(key); ++p) {
        Text slice = mid(key, p, plan.KeyDigitSliceLength);
        const char16_t c = slice.empty() ? u' ' : slice[0];
        const int32_t code = c >= 0x8000 ? c - 65536 : c;
        digits += formatNumber(static_cast<double>(plan.KeyDigitOffset + code), u"00000");
        if (stopAtOnce) {
            break;
        }
    }
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        Text out;
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i + 1 < digits.size() && digits[i] == d && digits[i + 1] == d) {
                out += d;
                ++i;
            } else {
                out += digits[i];
            }
        }
        digits = out;
    }
    return readNumber(digits) == 0 ? Text(plan.KeyDigitFallbackText) : digits;
}

TEST(KeyDigitString, AKeyShorterThanTheStartGivesTheFallbackWithoutPumping) {
    ASSERT_GE(plan.KeyDigitStart, 1);
    auto s = targetSession();
    FakeUi ui;
    for (int n = 0; n < plan.KeyDigitStart; ++n) {
        const Text key(static_cast<size_t>(n), u'鍵');
        EXPECT_EQ(KeyDigitString(*s, ui, key), Text(plan.KeyDigitFallbackText)) << n;
    }
    EXPECT_EQ(plan.KeyDigitFallbackText.size(), 10u);
    EXPECT_EQ(ui.pumpCount(), 0u);
}

TEST(KeyDigitString, OnlyTheCharactersFromTheStartCount) {
    auto s = targetSession();
    FakeUi ui;
    const Text tail = u"xyz鍵ｱ  7";
    const Text a = Text(static_cast<size_t>(plan.KeyDigitStart - 1), u'a') + tail;
    const Text b = Text(static_cast<size_t>(plan.KeyDigitStart - 1), u'ぬ') + tail;
    EXPECT_EQ(KeyDigitString(*s, ui, a), KeyDigitString(*s, ui, b));
    EXPECT_EQ(ui.pumpCount(), 2 * tail.size());
    // A key exactly as long as the start converts one character: one group.
    const Text one = Text(static_cast<size_t>(plan.KeyDigitStart), u'Q');
    EXPECT_EQ(KeyDigitString(*s, ui, one), literalKeyDigits(one));
}

TEST(KeyDigitString, MatchesTheStepsAsWrittenForRandomKeys) {
    auto s = targetSession();
    FakeUi ui;
    std::mt19937 rng(20250615);
    const Text kinds = u" !~Az09鍵漢ぁんァヶｱﾟ\U0001F600Ａ\u3000\uFFFF\u8000\u7FFF";
    for (int n = 0; n < 2000; ++n) {
        Text key;
        const int length = static_cast<int>(rng() % 39);
        for (int i = 0; i < length; ++i) {
            key += rng() % 3 == 0 ? kinds[rng() % kinds.size()]
                                  : static_cast<char16_t>(rng() % 0x10000);
        }
        const Text got = KeyDigitString(*s, ui, key);
        ASSERT_EQ(got, literalKeyDigits(key)) << "key of " << key.size();
        ASSERT_FALSE(got.empty());
        ASSERT_LE(got.size(), 228u);
    }
}

TEST(KeyDigitString, EqualDigitsAcrossGroupsCollapseTogether) {
    // Equal characters give equal groups; a run that crosses from one group
    // into the next is halved as one run.
    auto s = targetSession();
    FakeUi ui;
    for (char16_t c : {u'0', u'~', u'鍵', u' '}) {
        const Text key(static_cast<size_t>(plan.KeyDigitStart) + 3, c);
        EXPECT_EQ(KeyDigitString(*s, ui, key), literalKeyDigits(key));
    }
}

TEST(KeyDigitString, AStopKeepsTheGroupsMadeSoFar) {
    auto s = targetSession();
    s->AbortOrError = true;
    FakeUi ui;
    const Text key = u"とても長い鍵コードの例です";
    ASSERT_GT(len(key), plan.KeyDigitStart);
    EXPECT_EQ(KeyDigitString(*s, ui, key), literalKeyDigits(key, true));
    EXPECT_EQ(ui.pumpCount(), 1u);

    auto t = targetSession();
    FakeUi later;
    later.atPump(2, [&] { t->QuitRequested = true; });
    const Text two = KeyDigitString(*t, later, key);
    EXPECT_EQ(later.pumpCount(), 2u);
    EXPECT_LT(two.size(), KeyDigitString(*targetSession(), later, key).size());
}

TEST(KeyDigitString, TheRelayHasItsLinksAndHandsTheResultBack) {
    static_assert(RelayKeyDigitStringChain.links() == 1999);
    static_assert(!RelayKeyDigitStringChain.isReversing());
    auto s = targetSession();
    FakeUi ui;
    for (const Text& key : {Text(), Text(u"鍵コード with blanks  "), Text(38, u'ﾟ')}) {
        EXPECT_EQ(RelayKeyDigitString(*s, ui, key), KeyDigitString(*s, ui, key));
    }
}

} // namespace
} // namespace korimaru
