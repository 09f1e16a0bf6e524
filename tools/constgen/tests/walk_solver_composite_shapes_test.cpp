// The walk solver on the composite shapes: products, absolute values, texts
// joined and read backwards, chains that start from a value, and runs whose
// start and length are both walks. Over the committed target hidden strings.

#include "SolverFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace constgen {
namespace {

std::map<WalkOpCode, int> opCounts(const std::vector<WalkOp>& ops) {
    std::map<WalkOpCode, int> n;
    for (const WalkOp& op : ops) {
        ++n[op.code];
    }
    return n;
}

TEST(CompositeShapes, AProductOfTwoDigits) {
    SolverFixture f;
    for (int64_t v : {0, 12, 35, 81}) {
        const auto ops =
            f.solve(product(digit(DS), digit(DL)), v, "test/product" + std::to_string(v));
        EXPECT_EQ(korimaru::checkWalk(ops), "");
        const korimaru::WalkTrace t = f.trace(ops);
        ASSERT_FALSE(t.failed);
        EXPECT_EQ(t.value, static_cast<double>(v));
        ASSERT_EQ(t.reads.size(), 2u);
        EXPECT_EQ(t.reads[0].value * t.reads[1].value, static_cast<double>(v));
        EXPECT_EQ(ops.back().code, WalkOpCode::Mul);
    }
    // 7 · 11 is no product of two digits.
    EXPECT_THROW(f.solve(product(digit(DS), digit(DL)), 77, "test/product77"), std::runtime_error);
}

TEST(CompositeShapes, AnAbsoluteDifference) {
    SolverFixture f;
    for (int64_t v : {0, 1, 9}) {
        const Shape shape =
            absolute(difference(chain(DL, {step(DS, StepForm::AXB, {1, 9}, {1, 9})}),
                                chain(DS, {step(DL, StepForm::AXB, {1, 9}, {1, 9})})));
        const auto ops = f.solve(shape, v, "test/abs" + std::to_string(v));
        const korimaru::WalkTrace t = f.trace(ops);
        ASSERT_FALSE(t.failed);
        EXPECT_EQ(t.value, static_cast<double>(v));
        EXPECT_EQ(ops.back().code, WalkOpCode::Abs);
        EXPECT_EQ(t.reads.size(), 4u);
    }
    EXPECT_THROW(f.solve(absolute(digit(DL)), -1, "test/absNegative"), std::runtime_error);
}

// Two constants joined and read backwards: "8" "11" is "811", read back 118;
// a digit joined with a negative difference reads back up to the minus sign.
TEST(CompositeShapes, TextsJoinedAndReadBackwards) {
    SolverFixture f;
    const auto fixedNumber = f.solve(joinedBack({constant(8), constant(11)}), 118, "test/back118");
    EXPECT_EQ(f.trace(fixedNumber).value, 118);
    EXPECT_EQ(opCounts(fixedNumber)[WalkOpCode::Reverse], 1);
    EXPECT_THROW(f.solve(joinedBack({constant(8), constant(11)}), 811, "test/back811"),
                 std::runtime_error);

    Rng rng = Rng::stream("test/backDigits");
    const auto ops =
        f.solver->solve(readAt(DS, joinedBack({digit(DL), difference(digit(DS), digit(DL))})),
                        WalkTarget{4, {}}, rng, {}, "test/backDigits");
    const korimaru::WalkTrace t = f.trace(ops);
    ASSERT_FALSE(t.failed);
    EXPECT_EQ(t.value, 4);
    ASSERT_EQ(t.reads.size(), 4u);
    // The position read last is the joined text read backwards: the digit,
    // then the difference in decimal.
    size_t join = 0;
    while (ops[join].code != WalkOpCode::Join) {
        ++join;
    }
    const int first = static_cast<int>(t.values[ops[join].x]);
    const int diff = static_cast<int>(t.values[ops[join].x + 1u]);
    const std::string joined = std::to_string(first) + std::to_string(diff);
    std::string back(joined.rbegin(), joined.rend());
    back = back.substr(0, back.find('-'));
    EXPECT_EQ(t.reads[3].position, std::stoi(back));
}

// A chain begun from another walk's value reads no fixed first position of
// its own: its first read is a step from that value.
TEST(CompositeShapes, AChainFromAValue) {
    SolverFixture f;
    const Shape head = sum({digit(DS), digit(DL)});
    const Shape shape = chainFrom(head, {step(DS, StepForm::XB, {1, 1}, {1, 9}),
                                         step(korimaru::digitSetA(2), StepForm::XB, {1, 1}, {1, 4}),
                                         step(DL, StepForm::AXB, {1, 9}, {1, 9})});
    for (int64_t d = 0; d <= 9; ++d) {
        const auto ops = f.solve(shape, d, "test/chainFrom" + std::to_string(d));
        const korimaru::WalkTrace t = f.trace(ops);
        ASSERT_FALSE(t.failed);
        EXPECT_EQ(t.value, static_cast<double>(d));
        ASSERT_EQ(t.reads.size(), 5u); // the head's two, then the three steps
        EXPECT_EQ(t.reads[2].position,
                  static_cast<int32_t>(t.reads[0].value + t.reads[1].value) + ops[t.reads[2].op].b);
    }
    EXPECT_NE(checkShape(chainFrom(head, {})), "");
}

// A run whose start is a product and whose length is another walk.
TEST(CompositeShapes, ARunFromAProductOfAWalkGivenLength) {
    SolverFixture f;
    const Shape shape = runAt(
        DL, product(digit(korimaru::digitSetA(4)), digit(DS)),
        step(DL, StepForm::Derived, {1, 1}, {0, 0}),
        absolute(difference(digit(korimaru::digitSetA(1)), digit(korimaru::digitSetA(2)))), 1);
    for (int64_t v : {0, 1, 2, 7}) {
        const auto ops = f.solve(shape, v, "test/runAt" + std::to_string(v));
        const korimaru::WalkTrace t = f.trace(ops);
        ASSERT_FALSE(t.failed);
        EXPECT_EQ(t.value, static_cast<double>(v));
        // The length's two reads, the start's two, then the run.
        ASSERT_EQ(t.reads.size(), 5u);
        const korimaru::WalkRead& run = t.reads.back();
        EXPECT_EQ(run.length, 1);
        EXPECT_EQ(run.position, static_cast<int32_t>(t.reads[2].value * t.reads[3].value));
        EXPECT_EQ(ops.back().code, WalkOpCode::Run);
        EXPECT_EQ(ops.back().form, StepForm::Derived);
    }
}

} // namespace
} // namespace constgen
