// A walk checked op by op as it grows against the same walk traced from its
// start after every op: over every committed walk, over broken copies of them
// (positions below 1 or past an end, parts put in unchecked), and through the
// solver, which must find exactly the same walks either way.

#include "GrowingWalk.h"
#include "SolverFixture.h"
#include "generated/WalkPlanRegistry.h"

#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>

namespace constgen {
namespace {

using korimaru::PlannedWalks;

// The ops as bytes to compare (a WalkOp is 16 bytes of fields, no padding).
std::string bytesOf(const std::vector<WalkOp>& ops) {
    return std::string(reinterpret_cast<const char*>(ops.data()), ops.size() * sizeof(WalkOp));
}

struct Sources {
    SolverFixture f;
    korimaru::WalkSources ordinary = korimaru::WalkSources::of(*f.tables, f.fixed);
    korimaru::WalkSources alt =
        korimaru::WalkSources::of(*f.tables, f.fixed, korimaru::LongDigits::Alt);

    GrowingWalk grow(const korimaru::PlannedWalk& w, Tracing tracing) const {
        return GrowingWalk(ordinary, alt, w.sameWithAlt, w.allowPastEnd, tracing);
    }
};

TEST(GrowingWalk, EveryCommittedWalkIsCheckedOpByOpAloneWithItsTracedValues) {
    const Sources s;
    for (const korimaru::PlannedWalk& w : PlannedWalks) {
        SCOPED_TRACE(std::string(w.walk->name));
        GrowingWalk g = s.grow(w, Tracing::Incremental);
        std::optional<double> v;
        for (size_t i = 0; i < w.walk->ops.size(); ++i) {
            v = g.add(w.walk->ops[i]);
            ASSERT_TRUE(v.has_value()) << "op " << i;
            const korimaru::WalkTrace t = korimaru::traceWalk(w.walk->ops.first(i + 1), s.ordinary);
            ASSERT_EQ(*v, t.value) << "op " << i;
        }
        EXPECT_EQ(*v, w.expected);
        EXPECT_EQ(g.tracedFromStart(), 0u);
    }
}

WalkOp constantOp(int32_t v) {
    WalkOp op;
    op.b = v;
    return op;
}
WalkOp readOp(WalkSource src, int32_t position) {
    return {WalkOpCode::Read, src, StepForm::Fixed, 0, korimaru::kNoReg,
            korimaru::kNoReg, 0,   position};
}
WalkOp runOp(WalkSource src, int32_t position, uint16_t length) {
    return {WalkOpCode::Run, src, StepForm::Fixed, 0, korimaru::kNoReg, length, 0, position};
}
WalkOp overOp(WalkOpCode code, uint16_t x, uint16_t y = korimaru::kNoReg) {
    return {code, DS, StepForm::Fixed, 0, x, y, 0, 0};
}

// Each rule an added op must keep, in both kinds of check: the case's walk
// is added op by op, every op but the last accepted; the last gives
// `value`, or is refused (nullopt) and taken out again.
TEST(GrowingWalk, AnAddedOpKeepsEveryRuleAndJoinsTakeTheTextsAsRead) {
    const Sources s;
    const korimaru::TextView dl = s.ordinary[DL];
    const korimaru::TextView alt = s.ordinary[WalkSource::DigitsLongAlt];
    const auto dlLength = static_cast<int32_t>(dl.size());
    int32_t differs = 0;   // a place where DigitsLong and DigitsLongAlt differ
    int32_t zeroFirst = 0; // a place of DigitsLong where a 0 stands before a 5
    for (int32_t p = 1; p < dlLength; ++p) {
        if (differs == 0 && static_cast<size_t>(p) <= alt.size() && dl[p - 1] != alt[p - 1]) {
            differs = p;
        }
        if (zeroFirst == 0 && dl.substr(p - 1, 2) == u"05") {
            zeroFirst = p;
        }
    }
    ASSERT_GT(differs, 0);
    ASSERT_GT(zeroFirst, 0);
    const double atDiffers = dl[differs - 1] - u'0';
    struct Case {
        const char* name;
        std::vector<WalkOp> ops;
        bool sameWithAlt;
        bool allowPastEnd;
        std::optional<double> value;
    };
    const WalkOp pastEnd = readOp(DL, dlLength + 3);
    // "05", "" (past the end) and "7" joined: 57; read back "750": 750.
    const std::vector<WalkOp> joined = {constantOp(2), runOp(DL, zeroFirst, 0), pastEnd,
                                        constantOp(7), overOp(WalkOpCode::Join, 1, 3)};
    std::vector<WalkOp> readBack = joined;
    readBack.push_back(overOp(WalkOpCode::Reverse, 4));
    // The join's value moved by a step: a read of DigitsShort at 57 - 50.
    std::vector<WalkOp> stepped = joined;
    stepped.push_back({WalkOpCode::Read, DS, StepForm::XB, 0, 4, korimaru::kNoReg, 1, -50});
    const double at7 = s.ordinary[DS][6] - u'0';
    // Twelve digits of DigitsLong, less 1: a value no 32-bit constant holds.
    double twelve = 0;
    for (char16_t c : dl.substr(0, 12)) {
        twelve = twelve * 10 + (c - u'0');
    }
    const std::vector<WalkOp> big = {
        constantOp(12),
        runOp(DL, 1, 0),
        {WalkOpCode::Lin, DS, StepForm::Fixed, 0, 1, korimaru::kNoReg, 1, -1}};
    const std::vector<Case> cases = {
        {"below1", {readOp(DS, 0)}, false, false, std::nullopt},
        {"stepBelow1",
         {readOp(DS, 1), {WalkOpCode::Read, DS, StepForm::XB, 0, 0, korimaru::kNoReg, 1, -20}},
         false,
         false,
         std::nullopt},
        {"pastEnd", {pastEnd}, false, false, std::nullopt},
        {"pastEndAllowed", {pastEnd}, false, true, 0},
        {"runOverTheEnd", {constantOp(3), runOp(DL, dlLength - 1, 0)}, false, false, std::nullopt},
        {"differsWithAlt", {readOp(DL, differs)}, true, false, std::nullopt},
        {"differsWithoutAlt", {readOp(DL, differs)}, false, false, atDiffers},
        {"joined", joined, false, true, 57},
        {"readBack", readBack, false, true, 750},
        {"stepped", stepped, false, true, at7},
        {"beyond32Bits", big, false, false, twelve - 1},
    };
    for (const Tracing tracing : {Tracing::Incremental, Tracing::FromStart}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (tracing == Tracing::Incremental ? " incremental" : " from start"));
            GrowingWalk g(s.ordinary, s.alt, c.sameWithAlt, c.allowPastEnd, tracing);
            for (size_t i = 0; i + 1 < c.ops.size(); ++i) {
                ASSERT_TRUE(g.add(c.ops[i]).has_value()) << "op " << i;
            }
            EXPECT_EQ(g.add(c.ops.back()), c.value);
            EXPECT_EQ(g.size(), c.ops.size() - (c.value ? 0 : 1));
            if (tracing == Tracing::Incremental) {
                EXPECT_EQ(g.tracedFromStart(),
                          std::string_view(c.name) == "beyond32Bits" ? 1u : 0u);
            }
        }
    }
}

// One committed walk, one op of it changed (drawn from the seed), fed to both
// kinds of check, now and then a few ops put in unchecked as the solver puts
// a join's parts side by side: both accept the same ops with the same values
// and reject the same op.
void compareOnBrokenCopy(const Sources& s, const korimaru::PlannedWalk& w, Rng& rng) {
    std::vector<WalkOp> ops(w.walk->ops.begin(), w.walk->ops.end());
    WalkOp& op = ops[rng.below(ops.size())];
    switch (rng.below(4)) {
    case 0:
        op.b = static_cast<int32_t>(rng.range(-3, 0)); // a fixed position below 1, a smaller b
        break;
    case 1:
        op.b += static_cast<int32_t>(rng.range(150, 2000)); // past most ends
        break;
    case 2:
        op.a = static_cast<int32_t>(rng.range(-9, 9));
        break;
    default:
        op.src = rng.below(2) == 0 ? WalkSource::DigitsLongAlt : DS;
        break;
    }
    GrowingWalk inc = s.grow(w, Tracing::Incremental);
    GrowingWalk ref = s.grow(w, Tracing::FromStart);
    for (size_t i = 0; i < ops.size(); ++i) {
        const size_t unchecked =
            rng.below(6) == 0 ? std::min<size_t>(rng.range(1, 3), ops.size() - 1 - i) : 0;
        if (unchecked > 0) {
            const std::span<const WalkOp> parts(ops.data() + i, unchecked);
            inc.append(parts);
            ref.append(parts);
            i += unchecked;
        }
        const std::optional<double> a = inc.add(ops[i]);
        const std::optional<double> b = ref.add(ops[i]);
        ASSERT_EQ(a.has_value(), b.has_value()) << "op " << i;
        if (!a) {
            ASSERT_EQ(bytesOf(inc.ops()), bytesOf(ref.ops()));
            return;
        }
        ASSERT_EQ(*a, *b) << "op " << i;
    }
    EXPECT_EQ(bytesOf(inc.ops()), bytesOf(ref.ops()));
}

TEST(GrowingWalk, BrokenCopiesOfEveryCommittedWalkPassAndFailAsTracedFromTheStart) {
    const Sources s;
    Rng rng = Rng::stream("test/growingWalk");
    for (const korimaru::PlannedWalk& w : PlannedWalks) {
        SCOPED_TRACE(std::string(w.walk->name));
        for (int copy = 0; copy < 3; ++copy) {
            compareOnBrokenCopy(s, w, rng);
        }
    }
}

TEST(GrowingWalk, TheSolverFindsTheSameWalksEitherWay) {
    const SolverFixture f;
    const WalkSolver reference(
        korimaru::WalkSources::of(*f.tables, f.fixed),
        korimaru::WalkSources::of(*f.tables, f.fixed, korimaru::LongDigits::Alt),
        Tracing::FromStart);
    const std::vector<StepSpec> steps = {step(DS, StepForm::AXB, {1, 9}, {1, 9}),
                                         step(DL, StepForm::XXB, {1, 9}, {1, 9}),
                                         step(korimaru::digitSetB(3), StepForm::XB, {1, 1}, {1, 4}),
                                         step(DL, StepForm::AAXB, {1, 9}, {1, 9})};
    struct Case {
        const char* name;
        Shape shape;
        std::vector<int64_t> values;
        SolveOptions options;
    };
    const std::vector<Case> cases = {
        {"chain", chain(DL, steps), {0, 5, 9}, {}},
        {"chainAlt", chain(DL, steps), {3, 7}, {.sameWithAlt = true}},
        {"join", join({digit(DS), chain(DS, steps), digits(DL, 2)}), {7, 1234, 905}, {}},
        {"readAtBack",
         readAt(DL, joinedBack({product(readAt(korimaru::digitSetB(7), chain(DS, steps)),
                                        chain(DL, steps))})),
         {2, 8},
         {}},
        {"sumAlt",
         sum({chain(DS, steps), digit(DL), chain(DL, steps)}),
         {0, 14, 27},
         {.sameWithAlt = true}},
        {"runAt",
         runAt(DL, product(digit(korimaru::digitSetA(4)), digit(DS)),
               step(DL, StepForm::Derived, {1, 1}, {0, 0}),
               absolute(difference(chain(DS, steps), digit(korimaru::digitSetA(2)))), 1),
         {0, 6},
         {}},
        {"pastEnd",
         chain(DS, {step(DL, StepForm::AX, {1, 99}, {0, 0})}),
         {0, 4},
         {.allowPastEnd = true}},
        {"noProduct", product(digit(DS), digit(DL)), {77}, {.attempts = 20}}, // 7 · 11
    };
    for (const Case& c : cases) {
        for (int64_t v : c.values) {
            const std::string what = std::string("test/either/") + c.name + std::to_string(v);
            SCOPED_TRACE(what);
            Rng a = Rng::stream(what);
            Rng b = Rng::stream(what);
            std::vector<WalkOp> found;
            std::vector<WalkOp> expected;
            std::string failed;
            std::string expectedFailure;
            try {
                found = f.solver->solve(c.shape, WalkTarget{v, {}}, a, c.options, what);
            } catch (const std::runtime_error& e) {
                failed = e.what();
            }
            try {
                expected = reference.solve(c.shape, WalkTarget{v, {}}, b, c.options, what);
            } catch (const std::runtime_error& e) {
                expectedFailure = e.what();
            }
            EXPECT_EQ(failed, expectedFailure);
            EXPECT_EQ(bytesOf(found), bytesOf(expected));
            EXPECT_EQ(a.next(), b.next()); // the same draws, to the last
        }
    }
}

} // namespace
} // namespace constgen
