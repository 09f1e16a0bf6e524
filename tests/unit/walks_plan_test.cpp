// The generic validator of every generated walk (tools/constgen: the value
// plan and the walk solver). It runs over the registry the generator writes
// (tests/generated/WalkPlanRegistry.h), so every group of walks added later
// is checked here without a line of new test code:
//   - the program is sound (checkWalk);
//   - against start-up tables holding the target hidden strings, it gives its
//     planned value (and text, where the plan fixes one), directly and
//     through the session's memo;
//   - it reads no position below 1, and nothing past the end of a source
//     unless its plan allows it;
//   - where the plan asks for it, it gives the same with DigitsLongAlt in force;
//   - ids are unique and dense (0 .. kWalkCount - 1), names unique.

#include "generated/WalkPlanRegistry.h"
#include "runtime/Session.h"
#include "runtime/generated/WalkCount.h"
#include "support/StartedSession.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace korimaru {
namespace {

using testing::targetSession;

std::string nameOf(const PlannedWalk& w) {
    return std::string(w.group) + "/" + std::string(w.walk->name);
}

TEST(WalkPlan, RegistryHoldsEveryWalk) {
    EXPECT_EQ(PlannedWalks.size(), kWalkCount);
    EXPECT_GT(kWalkCount, 0u);
}

TEST(WalkPlan, IdsAreUniqueAndDense) {
    std::set<uint32_t> ids;
    for (const PlannedWalk& w : PlannedWalks) {
        EXPECT_TRUE(ids.insert(w.walk->id).second) << nameOf(w) << " shares id " << w.walk->id;
        EXPECT_LT(w.walk->id, kWalkCount) << nameOf(w);
    }
    EXPECT_EQ(ids.size(), kWalkCount);
}

TEST(WalkPlan, NamesAreUnique) {
    std::set<std::string_view> names;
    for (const PlannedWalk& w : PlannedWalks) {
        EXPECT_TRUE(names.insert(w.walk->name).second) << nameOf(w);
    }
}

TEST(WalkPlan, EveryProgramIsSound) {
    for (const PlannedWalk& w : PlannedWalks) {
        EXPECT_EQ(checkWalk(w.walk->ops), "") << nameOf(w);
    }
}

void expectLandsOnItsValue(const PlannedWalk& w, LongDigits variant) {
    auto s = targetSession();
    const WalkSources sources = WalkSources::of(s->Tables, s->Walks.fixedTexts(), variant);
    const WalkTrace t = traceWalk(w.walk->ops, sources);
    ASSERT_FALSE(t.failed) << nameOf(w) << ": " << t.message;
    for (const WalkRead& r : t.reads) {
        EXPECT_GE(r.position, 1) << nameOf(w) << " op " << r.op;
        if (!w.allowPastEnd) {
            const auto n = static_cast<int64_t>(sources[r.src].size());
            EXPECT_FALSE(r.pastEnd) << nameOf(w) << " op " << r.op;
            EXPECT_LE(static_cast<int64_t>(r.position) + r.length - 1, n)
                << nameOf(w) << " op " << r.op << " runs past the end of " << walkSourceName(r.src);
        }
    }
    EXPECT_EQ(t.value, w.expected) << nameOf(w) << " (" << w.value << ")";
    EXPECT_EQ(s->Walks.value(s->Tables, *w.walk, variant), w.expected) << nameOf(w);
    if (!w.text.empty()) {
        EXPECT_EQ(evaluateWalkText(w.walk->ops, sources), Text(w.text)) << nameOf(w);
        EXPECT_EQ(s->Walks.text(s->Tables, *w.walk, variant), Text(w.text)) << nameOf(w);
    }
}

TEST(WalkPlan, EveryWalkGivesItsPlannedValue) {
    for (const PlannedWalk& w : PlannedWalks) {
        expectLandsOnItsValue(w, LongDigits::Ordinary);
    }
}

TEST(WalkPlan, WalksPlannedForBothVariantsGiveTheSameWithDigitsLongAlt) {
    for (const PlannedWalk& w : PlannedWalks) {
        if (w.sameWithAlt) {
            expectLandsOnItsValue(w, LongDigits::Alt);
        }
    }
}

// All walks together through one session's memo: no two ids collide (the
// evaluator would raise), each is evaluated once.
TEST(WalkPlan, OneSessionEvaluatesEveryWalkOnce) {
    auto s = targetSession();
    for (int round = 0; round < 2; ++round) {
        for (const PlannedWalk& w : PlannedWalks) {
            EXPECT_EQ(s->walk(*w.walk), w.expected) << nameOf(w);
        }
    }
    EXPECT_EQ(s->Walks.evaluations(), kWalkCount);
}

} // namespace
} // namespace korimaru
