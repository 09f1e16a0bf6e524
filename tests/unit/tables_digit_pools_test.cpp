// The stored digit pools: LongDigitPool and DecoyDigitRun, whose start stays
// within the pool for every draw in [0, 1), over either long digit string;
// and the decoy warm-up that draws from it.

#include "generated/DecoyRunPlan.h"
#include "runtime/Session.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "tables/DigitPools.h"
#include "tables/LongDigitPoolRelay.h"
#include "tables/generated/DigitPools.h"

#include <cmath>
#include <gtest/gtest.h>

namespace korimaru {
namespace {

TEST(LongDigitPool, IsTheSame1002DigitsWhateverItIsGiven) {
    const Text pool = LongDigitPool(u"");
    ASSERT_EQ(pool.size(), 1002u);
    for (int d = 0; d <= 9; ++d) {
        EXPECT_NE(pool.find(static_cast<char16_t>(u'0' + d)), Text::npos) << d;
    }
    EXPECT_EQ(LongDigitPool(u"anything"), pool);
}

// The commands reach the pool through a plain chain of 19 links; whatever
// PoolDigits held before, they get the pool back.
TEST(LongDigitPool, TheRelayHandsBackThePool) {
    EXPECT_EQ(RelayLongDigitPoolChain, RelayChain::plain(19));
    for (const Text& before : {Text(), Text(u"12345"), Text(LongDigitPool(u"")).substr(0, 7)}) {
        EXPECT_EQ(RelayLongDigitPool(before), LongDigitPool(u""));
    }
}

TEST(DecoyDigitRun, ItsWalksGiveThePlannedValues) {
    const DecoyDigitRunPlan& v = DecoyDigitRunValues;
    const auto& p = DecoyRunPlan;
    EXPECT_EQ((std::array{p.DecoyRunA, p.DecoyRunB, p.DecoyRunC, p.DecoyRunD, p.DecoyRunE,
                          p.DecoyRunF, p.DecoyRunG, p.DecoyRunH}),
              (std::array{v.d1, v.d2, v.d3, v.d4, v.d5, v.d6, v.e1, v.e2}));
}

TEST(DecoyDigitRun, CutsAConsecutiveRunOfThePoolForEveryDraw) {
    const DecoyDigitRunPlan& v = DecoyDigitRunValues;
    const size_t length = static_cast<size_t>(v.e1 * v.e2);
    const Text pool(DecoyDigitPool);
    for (LongDigits inForce : {LongDigits::Ordinary, LongDigits::Alt}) {
        auto s = testing::startedSession(kZeroDateTime);
        s->LongDigitsInForce = inForce;
        const Text argument = u"ignored";
        for (double r : {0.0, 0.25, 0.5, 0.999, std::nextafter(1.0, 0.0)}) {
            const Text run = DecoyDigitRun(*s, argument, r);
            const auto start =
                static_cast<size_t>(std::floor((v.d1 * v.d2 * v.d3 + v.d4 + v.d5) * r + v.d6));
            EXPECT_GE(start, 1u);
            EXPECT_EQ(run, pool.substr(start - 1, length)) << "r = " << r;
        }
        EXPECT_EQ(argument, u"ignored");
    }
}

// The warm-up spreads its draws evenly over [0, 1) whatever its round count:
// twelve in the round transforms and the code-table coders, the key code's
// length plus two in the encrypt core, up to 257 for the longest key code a
// key byte holds. A spread scaled for twelve rounds would carry the draws of
// a long key code far past 1, and the start past a byte.
TEST(DecoyWarmUp, EveryRoundCountPumpsOnceARoundAndNeverRaises) {
    for (LongDigits inForce : {LongDigits::Ordinary, LongDigits::Alt}) {
        auto s = testing::startedSession(kZeroDateTime);
        s->LongDigitsInForce = inForce;
        for (int32_t rounds = 0; rounds <= 255 + 2; ++rounds) {
            testing::FakeUi ui;
            EXPECT_NO_THROW(decoyWarmUp(*s, ui, rounds)) << rounds;
            EXPECT_EQ(ui.pumpCount(), static_cast<uint64_t>(rounds));
        }
    }
}

} // namespace
} // namespace korimaru
