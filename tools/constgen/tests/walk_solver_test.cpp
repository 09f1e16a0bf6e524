// Tests of the walk solver and the value plan (WalkSolver.h, ValuePlan.h),
// over the committed target hidden strings and digit sets.

#include "SolverFixture.h"
#include "ValuePlan.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace constgen {
namespace {

// Every read at a position of 1 or more and within its source.
void expectReadsInside(const SolverFixture& f, const std::vector<WalkOp>& ops) {
    const auto sources = korimaru::WalkSources::of(*f.tables, f.fixed);
    const korimaru::WalkTrace t = korimaru::traceWalk(ops, sources);
    ASSERT_FALSE(t.failed) << t.message;
    for (const korimaru::WalkRead& r : t.reads) {
        EXPECT_GE(r.position, 1);
        EXPECT_FALSE(r.pastEnd);
        EXPECT_LE(r.position + r.length - 1, static_cast<int32_t>(sources[r.src].size()));
    }
}

TEST(StepCoefficients, EachFormHoldsWhatItsShapeAllows) {
    EXPECT_EQ(stepCoefficients(step(DL, StepForm::X)).size(), 1u);
    EXPECT_EQ(stepCoefficients(step(DL, StepForm::XB)).size(), 19u);
    EXPECT_EQ(stepCoefficients(step(DL, StepForm::AX)).size(), 9u);
    EXPECT_EQ(stepCoefficients(step(DL, StepForm::AXB)).size(), 9u * 19u);
    EXPECT_EQ(stepCoefficients(step(DL, StepForm::XX)).size(), 1u);
    EXPECT_EQ(stepCoefficients(step(DL, StepForm::XXB)).size(), 19u);
    EXPECT_EQ(stepCoefficients(step(DL, StepForm::AXBB)).size(), 9u * 37u); // b + b' in -18..18
    // a·a' for a, a' in 1..9: 36 distinct products.
    EXPECT_EQ(stepCoefficients(step(DL, StepForm::AAXB)).size(), 36u * 19u);
    for (auto [a, b] : stepCoefficients(step(DL, StepForm::XXB))) {
        EXPECT_EQ(a, 2);
        EXPECT_GE(b, -9);
        EXPECT_LE(b, 9);
    }
    for (auto [a, b] : stepCoefficients(step(DL, StepForm::AXB, {2, 3}, {0, 1}))) {
        EXPECT_TRUE(a == 2 || a == 3);
        EXPECT_TRUE(b == 0 || b == 1);
    }
}

TEST(WalkSolver, OneDigitLandsOnEveryDigit) {
    SolverFixture f;
    for (int d = 0; d <= 9; ++d) {
        const auto ops = f.solve(digit(DL), d, "test/digit" + std::to_string(d));
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].code, WalkOpCode::Read);
        EXPECT_EQ(ops[0].form, StepForm::Fixed);
        EXPECT_EQ(f.evaluate(ops), d);
    }
}

// The digits a last step can read at all: those at the positions a·x + b
// reaches for its coefficients and a digit x. (The step before it, tuned with
// it, reads DigitsLong at a·x + b too and so can give it any digit.)
std::set<int> reachableDigits(const SolverFixture& f, const StepSpec& last) {
    const auto src = korimaru::WalkSources::of(*f.tables, f.fixed)[last.src];
    std::set<int> out;
    for (auto [a, b] : stepCoefficients(last)) {
        for (int x = 0; x <= 9; ++x) {
            const int p = a * x + b;
            if (p >= 1 && p <= static_cast<int>(src.size())) {
                out.insert(src[static_cast<size_t>(p - 1)] - u'0');
            }
        }
    }
    return out;
}

// Every form lands on every digit its last step can reach, keeps the declared
// shape, and fails loudly on a digit it cannot reach.
TEST(WalkSolver, ChainsKeepTheirShapeAndLandOnEveryReachableDigit) {
    SolverFixture f;
    const std::vector<StepForm> forms = {StepForm::X,    StepForm::XB,  StepForm::AX,
                                         StepForm::AXB,  StepForm::XX,  StepForm::XXB,
                                         StepForm::AXBB, StepForm::AAXB};
    int unreachable = 0;
    for (StepForm last : forms) {
        const std::vector<StepSpec> steps = {step(korimaru::digitSetA(3), StepForm::XB),
                                             step(DL, StepForm::AXB), step(DL, last)};
        const Shape shape = chain(DS, steps);
        const std::set<int> reachable = reachableDigits(f, steps.back());
        for (int d = 0; d <= 9; ++d) {
            const std::string name =
                "test/chain" + std::to_string(static_cast<int>(last)) + "/" + std::to_string(d);
            SCOPED_TRACE(name);
            if (!reachable.count(d)) {
                EXPECT_THROW(f.solve(shape, d, name), std::runtime_error);
                ++unreachable;
                continue;
            }
            const auto ops = f.solve(shape, d, name);
            EXPECT_EQ(korimaru::checkWalk(ops), "");
            EXPECT_EQ(f.evaluate(ops), d);
            expectReadsInside(f, ops);
            // The shape: a fixed read of DigitsShort, then one read per step,
            // each from the one before, in the declared source and form.
            ASSERT_EQ(ops.size(), steps.size() + 1);
            EXPECT_EQ(ops[0].src, DS);
            EXPECT_EQ(ops[0].form, StepForm::Fixed);
            for (size_t k = 0; k < steps.size(); ++k) {
                const WalkOp& op = ops[k + 1];
                EXPECT_EQ(op.code, WalkOpCode::Read);
                EXPECT_EQ(op.src, steps[k].src);
                EXPECT_EQ(op.form, steps[k].form);
                EXPECT_EQ(op.x, k);
                const auto allowed = stepCoefficients(steps[k]);
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), std::make_pair(op.a, op.b)),
                          allowed.end());
            }
        }
    }
    // DigitsLong's first 18 digits hold no 3, so x, x + b, x + x and the like
    // cannot read one: the solver says so instead of breaking the shape.
    EXPECT_GT(unreachable, 0);
}

TEST(WalkSolver, SameSeedSameWalk) {
    SolverFixture f;
    const Shape shape = chain(DL, {step(DS, StepForm::AXB), step(DL, StepForm::AXB)});
    const auto a = f.solve(shape, 7, "test/determinism");
    const auto b = f.solve(shape, 7, "test/determinism");
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].a, b[i].a);
        EXPECT_EQ(a[i].b, b[i].b);
        EXPECT_EQ(a[i].src, b[i].src);
    }
    // Another stream draws another walk (overwhelmingly likely).
    const auto c = f.solve(shape, 7, "test/determinism-other");
    bool differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
        differs = differs || a[i].a != c[i].a || a[i].b != c[i].b;
    }
    EXPECT_TRUE(differs);
}

TEST(WalkSolver, JoinsKeepLeadingZerosInTheirText) {
    SolverFixture f;
    const auto ops = f.solve(digits(DL, 3), 7, "test/join", {}, u"007");
    EXPECT_EQ(f.evaluate(ops), 7);
    EXPECT_EQ(korimaru::evaluateWalkText(ops, korimaru::WalkSources::of(*f.tables, f.fixed)),
              u"007");
    EXPECT_EQ(ops.back().code, WalkOpCode::Join);
}

TEST(WalkSolver, AReadAtAWalkGivenPositionLands) {
    SolverFixture f;
    const Shape shape = join({digit(DL), readAt(DL, digits(DL, 2)), digit(DL)});
    for (int v : {0, 105, 999, 480}) {
        const auto ops = f.solve(shape, v, "test/readAt" + std::to_string(v), {}, digitText(v, 3));
        EXPECT_EQ(f.evaluate(ops), v);
        expectReadsInside(f, ops);
        // The join's parts stand side by side: no Arg ops.
        for (const WalkOp& op : ops) {
            EXPECT_NE(op.code, WalkOpCode::Arg);
        }
    }
}

TEST(WalkSolver, RunsLandOnNumbersOfSeveralDigits) {
    SolverFixture f;
    {
        const auto ops = f.solve(run(DL, 2), 42, "test/run2");
        EXPECT_EQ(f.evaluate(ops), 42);
        expectReadsInside(f, ops);
    }
    {
        // A run from a position a·v + b of a chain's digit.
        const Shape shape =
            runFrom(DL, chain(DS, {step(DL, StepForm::AXB)}), step(DL, StepForm::AXB), 2);
        const auto ops = f.solve(shape, 31, "test/runFrom");
        EXPECT_EQ(f.evaluate(ops), 31);
        expectReadsInside(f, ops);
        EXPECT_EQ(ops.back().code, WalkOpCode::Run);
        EXPECT_EQ(ops.back().form, StepForm::AXB);
    }
    {
        // A run whose length is another walk's digit.
        const Shape shape = runOfLength(DL, digit(DL), 2);
        const auto ops = f.solve(shape, 5, "test/runOfLength", {}, u"05");
        EXPECT_EQ(f.evaluate(ops), 5);
        EXPECT_EQ(korimaru::evaluateWalkText(ops, korimaru::WalkSources::of(*f.tables, f.fixed)),
                  u"05");
    }
}

TEST(WalkSolver, SumsAndDifferencesLand) {
    SolverFixture f;
    const Shape total = sum({digit(DL), chain(DS, {step(DL, StepForm::XB)}), digit(DL)});
    for (int v : {0, 13, 27}) {
        const auto ops = f.solve(total, v, "test/sum" + std::to_string(v));
        EXPECT_EQ(f.evaluate(ops), v);
        expectReadsInside(f, ops);
    }
    const Shape diff = difference(digits(DL, 2), digit(DL), -4);
    for (int v : {-13, 0, 1, 90}) {
        const auto ops = f.solve(diff, v, "test/diff" + std::to_string(v));
        EXPECT_EQ(f.evaluate(ops), v);
    }
    const Shape negated = combine({{-1, digit(DL)}}, 3);
    EXPECT_EQ(f.evaluate(f.solve(negated, -6, "test/negated")), -6);
    const Shape withLength = sum({lengthOf(korimaru::digitLadder(4)), digit(DL)});
    EXPECT_EQ(f.evaluate(f.solve(withLength, 9, "test/length")), 9);
}

TEST(WalkSolver, WalksForBothVariantsReadWhereTheStringsAgree) {
    SolverFixture f;
    SolveOptions both;
    both.sameWithAlt = true;
    // DigitsLong's digits 3 and 7 stand at no agreeing position up to 90 (all
    // that a·x + b of a digit reaches), so the chain ends in DigitsShort.
    const Shape shape = chain(DL, {step(DL, StepForm::AXB), step(DS, StepForm::AXB)});
    for (int d = 0; d <= 9; ++d) {
        const auto ops = f.solve(shape, d, "test/alt" + std::to_string(d), both);
        EXPECT_EQ(f.evaluate(ops), d);
        EXPECT_EQ(f.evaluate(ops, korimaru::LongDigits::Alt), d);
    }
    const auto joined = f.solve(digits(DL, 3), 307, "test/altJoin", both, u"307");
    EXPECT_EQ(f.evaluate(joined, korimaru::LongDigits::Alt), 307);
}

TEST(WalkSolver, NoWalkLandsOutsideItsShapesReach) {
    SolverFixture f;
    EXPECT_THROW(f.solve(digit(DL), 12, "test/unreachable"), std::runtime_error);
    EXPECT_THROW(f.solve(digits(DL, 2), 100, "test/unreachable2"), std::runtime_error);
    EXPECT_THROW(f.solve(constant(4), 5, "test/unreachable3"), std::runtime_error);
    // A planned text whose width is not the shape's.
    EXPECT_THROW(f.solve(digits(DL, 2), 5, "test/width", {}, u"005"), std::runtime_error);
    // A join part of no fixed width is a declaration fault.
    EXPECT_THROW(f.solve(join({sum({digit(DL), digit(DL)})}), 5, "test/badjoin"),
                 std::runtime_error);
}

TEST(WalkSolver, VerifyRejectsAReadBelowOne) {
    SolverFixture f;
    // DigitsShort's first digit x, then DigitsLong at x - 9: below 1 for any digit but 9.
    const std::vector<WalkOp> ops = {
        {WalkOpCode::Read, DS, StepForm::Fixed, 0, korimaru::kNoReg, korimaru::kNoReg, 0, 1},
        {WalkOpCode::Read, DL, StepForm::XB, 0, 0, korimaru::kNoReg, 1, -9},
    };
    if (korimaru::DigitsShortTarget[0] != u'9') {
        EXPECT_NE(f.solver->verify(ops, WalkTarget{0, {}}, {}), "");
    }
}

// ---------------------------------------------------------------------------
// The value plan

TEST(ValuePlan, ValuesAreChosenOnce) {
    ValuePlan plan;
    plan.add(PlannedValue{"A", "G", 3, 0, true, "fixed"});
    EXPECT_THROW(plan.add(PlannedValue{"A", "H", 4, 0, true, "again"}), std::runtime_error);
    EXPECT_EQ(plan.value("A"), 3);
    EXPECT_THROW(plan.value("B"), std::runtime_error);
}

TEST(ValuePlan, DrawsWithinRangesKeepsFixedValuesAndHonoursTheRules) {
    WalkGroup g;
    g.name = "TestGroup";
    g.values = {drawn("X", 1, 9, "a digit"), drawn("Y", 1, 9, "another"),
                fixedValue("Z", 7, "by hand"), drawn("T", 0, 99, "two digits").asDigits(2)};
    g.check = [](const ValuePlan& p) {
        return p.value("X") + p.value("Y") == 10 ? std::string() : std::string("X + Y is not 10");
    };
    ValuePlan a;
    planGroup(a, g);
    EXPECT_EQ(a.value("X") + a.value("Y"), 10);
    EXPECT_EQ(a.value("Z"), 7);
    EXPECT_TRUE(a.at("Z").fixed);
    EXPECT_GE(a.value("T"), 0);
    EXPECT_LE(a.value("T"), 99);
    EXPECT_EQ(a.text("T").size(), 2u);
    // Deterministic.
    ValuePlan b;
    planGroup(b, g);
    for (const char* name : {"X", "Y", "Z", "T"}) {
        EXPECT_EQ(a.value(name), b.value(name)) << name;
    }
    // Another group may not plan the same names again.
    EXPECT_THROW(planGroup(a, g), std::runtime_error);
}

TEST(ValuePlan, RulesNoDrawKeepsFail) {
    WalkGroup g;
    g.name = "Impossible";
    g.values = {drawn("V", 1, 3, "small")};
    g.check = [](const ValuePlan& p) {
        return p.value("V") > 5 ? std::string() : std::string("V too small");
    };
    g.maxDraws = 50;
    ValuePlan plan;
    EXPECT_THROW(planGroup(plan, g), std::runtime_error);
}

} // namespace
} // namespace constgen
