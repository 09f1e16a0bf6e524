// The encrypt core's five-stream split with the stream digit shift, and the
// merge that undoes it, with its short-text refusal.

#include "cipher/decode/FiveStreamMerge.h"
#include "cipher/encode/FiveStreamSplit.h"
#include "generated/FiveStreamPlan.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

namespace korimaru::testing {
namespace {

// The split as the planned constants make it: position p to stream
// ((p - 1) Mod 5) + 1; streams 1, 3 and 5 shifted +1 modulo 10 (a non-digit
// reads 0, so it becomes 1); streams 2 and 4 reversed.
Text modelSplit(const Text& t) {
    std::array<Text, 5> streams;
    for (std::size_t i = 0; i < t.size(); ++i) {
        streams[i % 5] += t[i];
    }
    for (const std::size_t k : {0u, 2u, 4u}) {
        for (char16_t& c : streams[k]) {
            const int d = c >= u'0' && c <= u'9' ? c - u'0' : 0;
            c = static_cast<char16_t>(u'0' + (d + 1) % 10);
        }
    }
    return streams[0] + reversed(streams[1]) + streams[2] + reversed(streams[3]) + streams[4];
}

// How many characters the split deals to streams 1, 3 and 5 (each of them
// shifted with a pump per character).
uint64_t shiftedCharacters(int n) {
    uint64_t count = 0;
    for (int p = 0; p < n; ++p) {
        count += p % 5 == 0 || p % 5 == 2 || p % 5 == 4 ? 1 : 0;
    }
    return count;
}

Text withLetters(std::mt19937& rng, int n) {
    Text t = randomDigits(rng, n);
    for (char16_t& c : t) {
        if (rng() % 4 == 0) {
            c = static_cast<char16_t>(u'a' + rng() % 26);
        }
    }
    return t;
}

TEST(FiveStreams, TheSplitDealsInTurnAndShiftsStreamsOneThreeAndFive) {
    std::mt19937 rng(1201);
    auto s = coreSession();
    for (int n = 0; n <= 60; ++n) {
        FakeUi ui;
        const Text input = n % 2 == 0 ? randomDigits(rng, n) : withLetters(rng, n);
        Text t = input;
        ASSERT_TRUE(splitFiveStreams(*s, ui, t));
        EXPECT_EQ(t, modelSplit(input)) << n;
        EXPECT_EQ(ui.pumpCount(), static_cast<uint64_t>(n) + shiftedCharacters(n)) << n;
    }
}

TEST(FiveStreams, TheMergeGivesTheDigitsBack) {
    std::mt19937 rng(1202);
    auto s = coreSession();
    std::vector<int> lengths;
    for (int n = 25; n <= 45; ++n) {
        lengths.push_back(n); // every remainder, with q > t
    }
    for (int i = 0; i < 30; ++i) {
        lengths.push_back(std::uniform_int_distribution<int>(46, 2500)(rng));
    }
    for (const int n : lengths) {
        const Text digits = randomDigits(rng, n);
        FakeUi split;
        Text t = digits;
        ASSERT_TRUE(splitFiveStreams(*s, split, t));
        ASSERT_EQ(len(t), n);
        FakeUi merge;
        ASSERT_TRUE(mergeFiveStreams(*s, merge, t)) << n;
        EXPECT_EQ(t, digits) << n;
        // One pump per gather round and per unshifted character.
        EXPECT_EQ(merge.pumpCount(), split.pumpCount()) << n;
        EXPECT_FALSE(s->AbortOrError);
        EXPECT_TRUE(merge.messages().empty());
    }
}

// A character of stream 1, 3 or 5 that is not a digit reads 0, so the merge
// gives back the digit 0 in its place; streams 2 and 4 carry any character.
TEST(FiveStreams, ANonDigitComesBackAsZeroOnlyInAShiftedStream) {
    auto s = coreSession();
    const Text digits = u"3141592653589793238462643383";
    for (int p = 1; p <= 10; ++p) {
        FakeUi ui;
        Text t = digits;
        t[static_cast<std::size_t>(p - 1)] = u'x';
        ASSERT_TRUE(splitFiveStreams(*s, ui, t));
        ASSERT_TRUE(mergeFiveStreams(*s, ui, t));
        Text expected = digits;
        const bool shifted = (p - 1) % 5 == 0 || (p - 1) % 5 == 2 || (p - 1) % 5 == 4;
        expected[static_cast<std::size_t>(p - 1)] = shifted ? u'0' : u'x';
        EXPECT_EQ(t, expected) << p;
    }
}

TEST(FiveStreams, AStopAtAnyPumpEndsEitherSideWithTheEmptyText) {
    std::mt19937 rng(1203);
    const Text digits = randomDigits(rng, 97);
    const uint64_t pumps = 97 + shiftedCharacters(97);
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 12; ++i) {
            auto s = coreSession();
            Text t = digits;
            if (side == 1) {
                FakeUi quiet;
                ASSERT_TRUE(splitFiveStreams(*s, quiet, t));
            }
            FakeUi ui;
            const uint64_t at = std::uniform_int_distribution<uint64_t>(1, pumps)(rng);
            ui.atPump(at, [&] {
                s->AbortOrError = true;
                s->UserStop = true;
            });
            EXPECT_FALSE(side == 0 ? splitFiveStreams(*s, ui, t) : mergeFiveStreams(*s, ui, t));
            EXPECT_TRUE(t.empty()) << side << " " << at;
            EXPECT_TRUE(ui.messages().empty());
        }
    }
}

// The short-text refusal: q = N / 5 no more than t. It is never silent (not
// even in the command's first, silent attempt), counts one wrong key code,
// shows no box while the program closes, and ends the core.
struct ShortCase {
    const char* name;
    int length;
    uint8_t wrongKeysBefore;
    uint8_t attempt;
    bool closing;
    bool refused;
};

class ShortText : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortText, IsRefusedWithItsMessageAndOneWrongKey) {
    const ShortCase& c = GetParam();
    auto s = coreSession();
    s->WrongKeyCount = c.wrongKeysBefore;
    s->DecryptAttempt = c.attempt;
    s->QuitRequested = c.closing;
    FakeUi ui;
    ui.setStatus(u"復号化中");
    std::mt19937 rng(1204);
    Text t = randomDigits(rng, c.length);
    EXPECT_EQ(mergeFiveStreams(*s, ui, t), !c.refused);
    if (!c.refused) {
        EXPECT_EQ(len(t), c.length);
        EXPECT_EQ(s->WrongKeyCount, c.wrongKeysBefore);
        EXPECT_TRUE(ui.messages().empty());
        return;
    }
    EXPECT_TRUE(s->AbortOrError);
    EXPECT_EQ(s->WrongKeyCount, c.wrongKeysBefore + FiveStreamPlan.FiveStreamWrongStep);
    EXPECT_EQ(ui.status(), u"");
    if (c.closing) {
        EXPECT_TRUE(ui.messages().empty());
    } else {
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, u"暗号化データが正しくありません。");
        EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Warning);
    }
}

// 5 (t + 1) = 25 characters is the shortest text the merge takes.
INSTANTIATE_TEST_SUITE_P(Merge, ShortText,
                         ::testing::Values(ShortCase{"Empty", 0, 0, 0, false, true},
                                           ShortCase{"OneShort", 24, 0, 0, false, true},
                                           ShortCase{"FirstAttemptIsNotSilent", 24, 2, 1, false,
                                                     true},
                                           ShortCase{"ClosingShowsNothing", 20, 3, 0, true, true},
                                           ShortCase{"Shortest", 25, 0, 0, false, false}),
                         [](const ::testing::TestParamInfo<ShortCase>& p) { return p.param.name; });

} // namespace
} // namespace korimaru::testing
