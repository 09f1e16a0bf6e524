// The code-table coders (codes/CodeTableCoders.h) and their walks
// (tools/constgen/walks/CodeTableWalks.cpp): the values both coders need, the
// walks' shapes, both ladders reaching the procedure that holds every table
// number, the pair round trip under every CodeTableNo, the callers' length
// checks, pumps and stops.

#include "codes/CodeTableCoders.h"
#include "codes/CodeTableLadders.h"
#include "codes/DigitPairTables.h"
#include "codes/generated/CipherAlphabet.h"
#include "codes/generated/CodeTableWalks.h"
#include "generated/CodeTablePlan.h"
#include "runtime/Check.h"
#include "runtime/RuntimeError.h"
#include "support/CodesSession.h"
#include "support/FakeUi.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;

Text randomDigits(std::mt19937& rng, size_t n) {
    Text t;
    for (size_t i = 0; i < n; ++i) {
        t += static_cast<char16_t>(u'0' + rng() % 10);
    }
    return t;
}

class CodeTableCoders : public ::testing::Test {
protected:
    std::unique_ptr<Session> s = testing::codesSession();
    FakeUi ui;
};

// ---------------------------------------------------------------------------
// The walks

TEST_F(CodeTableCoders, WalksGiveTheValuesTheCodersNeed) {
    // The generic validator (walks_plan_test.cpp) checks every walk against its
    // plan; here the plan against what makes the coders undo each other.
    EXPECT_EQ(CodeTablePlan.EncodeTableFirst, 1);
    EXPECT_EQ(CodeTablePlan.EncodeTableStep, 2);
    EXPECT_EQ(CodeTablePlan.EncodeTableUnit, 2);
    EXPECT_EQ(CodeTablePlan.DecodeTableStart, 1);
    EXPECT_EQ(CodeTablePlan.DecodeTableUnit, 1);
    EXPECT_EQ(s->walk(kWalkEncodeTableFirst), 1);
    EXPECT_EQ(s->walk(kWalkEncodeTableStep), 2);
    EXPECT_EQ(s->walk(kWalkEncodeTableUnit), 2);
    EXPECT_EQ(s->walk(kWalkDecodeTableStart), 1);
    EXPECT_EQ(s->walk(kWalkDecodeTableUnit), 1);
}

// Both ladders send every table number to the procedure that holds it, and
// every number above 189 past every bound.
TEST_F(CodeTableCoders, BothLaddersReachTheProcedureOfEveryTableNumber) {
    for (int n = 0; n <= 199; ++n) {
        int encodeRow = 19;
        for (int k = 0; k < 19; ++k) {
            if (n <= s->walk(*kEncodeTableLadder[k])) {
                encodeRow = k;
                break;
            }
        }
        int decodeRow = 19;
        for (int k = 0; k < 19; ++k) {
            if (s->walk(*kDecodeTableLadder[k]) >= n) {
                decodeRow = k;
                break;
            }
        }
        EXPECT_EQ(encodeRow, n / 10) << n;
        EXPECT_EQ(decodeRow, n / 10) << n;
    }
    for (int k = 0; k < 19; ++k) {
        EXPECT_EQ(s->walk(*kEncodeTableLadder[k]), 10 * k + 9);
        EXPECT_EQ(s->walk(*kDecodeTableLadder[k]), 10 * k + 9);
    }
}

// Reads of each source: DigitsLong, DigitsShort, the DigitSetB strings (and
// which of them).
struct Reads {
    int longDigits = 0;
    int shortDigits = 0;
    int setB = 0;
    std::array<int, 10> perString{};
    int total() const { return longDigits + shortDigits + setB; }
};

Reads readsOf(const WalkDef& w) {
    Reads r;
    for (const WalkOp& op : w.ops) {
        if (op.code != WalkOpCode::Read) {
            EXPECT_NE(op.code, WalkOpCode::Run) << w.name;
            continue;
        }
        if (op.src == WalkSource::DigitsLong) {
            ++r.longDigits;
        } else if (op.src == WalkSource::DigitsShort) {
            ++r.shortDigits;
        } else {
            const int i = static_cast<int>(op.src) - static_cast<int>(digitSetB(0));
            EXPECT_TRUE(i >= 0 && i < 10) << w.name << " reads " << walkSourceName(op.src);
            ++r.setB;
            ++r.perString[static_cast<size_t>(i)];
        }
    }
    return r;
}

// The DigitSetB string (1-10, the decoder's working string) of the last read.
int lastWorkingString(const WalkDef& w) {
    for (size_t i = w.ops.size(); i-- > 0;) {
        if (w.ops[i].code == WalkOpCode::Read) {
            return static_cast<int>(w.ops[i].src) - static_cast<int>(digitSetB(0)) + 1;
        }
    }
    return 0;
}

TEST(CodeTableWalks, TheEncodersWalksHaveTheirLengths) {
    EXPECT_EQ(readsOf(kWalkEncodeTableStep).total(), 7);
    EXPECT_EQ(readsOf(kWalkEncodeTableFirst).total(), 18 + 30);
    EXPECT_EQ(readsOf(kWalkEncodeTableUnit).total(), 52);
    const int reads[19] = {69, 73, 69, 71, 70, 70, 69, 69, 69, 69,
                           70, 69, 69, 69, 69, 70, 72, 69, 69};
    for (int k = 0; k < 19; ++k) {
        EXPECT_EQ(readsOf(*kEncodeTableLadder[k]).total(), reads[k]) << k;
        EXPECT_EQ(kEncodeTableLadder[k]->ops.front().src, WalkSource::DigitsLong) << k;
    }
}

TEST(CodeTableWalks, TheDecodersWalksReadWhatTheirRowsSay) {
    const Reads start = readsOf(kWalkDecodeTableStart);
    EXPECT_EQ(start.longDigits, 35);
    EXPECT_EQ(start.shortDigits, 34);
    EXPECT_EQ(start.setB, 34);
    EXPECT_EQ(start.perString[7], 0); // working string 8 is not read
    const Reads unit = readsOf(kWalkDecodeTableUnit);
    EXPECT_EQ(unit.longDigits, 4 + 28);
    EXPECT_EQ(unit.shortDigits, 4 + 28);
    EXPECT_EQ(unit.setB, 33);
    EXPECT_EQ(unit.perString[6], 0); // working string 7 is not read
    EXPECT_EQ(kWalkDecodeTableUnit.ops.front().src, digitSetB(3));

    struct Row {
        std::vector<int> notRead;
        int last;
    };
    const Row rows[19] = {{{6}, 5}, {{3}, 4}, {{}, 1},  {{2, 3}, 9}, {{}, 7}, {{7}, 2},  {{7}, 8},
                          {{5}, 2}, {{3}, 7}, {{}, 10}, {{9}, 4},    {{}, 4}, {{10}, 7}, {{2}, 9},
                          {{9}, 5}, {{}, 1},  {{8}, 3}, {{}, 8},     {{2}, 5}};
    for (int k = 0; k < 19; ++k) {
        const Reads r = readsOf(*kDecodeTableLadder[k]);
        const int rung = k + 1;
        EXPECT_EQ(r.longDigits, rung == 12 ? 26 : 25) << rung;
        EXPECT_EQ(r.shortDigits, rung == 12 || rung == 17 ? 26 : 25) << rung;
        EXPECT_EQ(r.setB, 26) << rung;
        for (int w = 1; w <= 10; ++w) {
            const bool left = std::find(rows[k].notRead.begin(), rows[k].notRead.end(), w) !=
                              rows[k].notRead.end();
            EXPECT_EQ(r.perString[static_cast<size_t>(w - 1)] == 0, left)
                << "rung " << rung << " working string " << w;
        }
        EXPECT_EQ(lastWorkingString(*kDecodeTableLadder[k]), rows[k].last) << rung;
        EXPECT_EQ(kDecodeTableLadder[k]->ops.front().src, WalkSource::DigitsLong) << rung;
    }
}

// ---------------------------------------------------------------------------
// The coders

TEST_F(CodeTableCoders, ThePairRoundTripsUnderEveryTableNumber) {
    std::mt19937 rng(18);
    for (int n = 0; n <= 199; ++n) {
        s->CodeTableNo = static_cast<uint8_t>(n);
        for (size_t length : {size_t{0}, size_t{2}, size_t{36}, size_t{400}}) {
            const Text digits = randomDigits(rng, length);
            const Text coded = EncodeByCodeTables(*s, ui, digits);
            ASSERT_EQ(coded.size(), length / 2) << n;
            EXPECT_NO_THROW(requireCodedLength(digits, coded));
            for (char16_t c : coded) {
                ASSERT_NE(CipherAlphabet.find(c), std::u16string_view::npos);
            }
            const Text back = DecodeByCodeTables(*s, ui, coded);
            ASSERT_EQ(back, digits) << "table " << n;
        }
    }
}

TEST_F(CodeTableCoders, EachUnitIsCodedThroughTheTableInForce) {
    s->CodeTableNo = 123;
    const Text coded = EncodeByCodeTables(*s, ui, u"004299");
    EXPECT_EQ(coded, CodeToChar(120, 123, u"00") + CodeToChar(120, 123, u"42") +
                         CodeToChar(120, 123, u"99"));
    EXPECT_EQ(DecodeByCodeTables(*s, ui, coded), u"004299");
}

TEST_F(CodeTableCoders, WhatNoTableHoldsDropsOutAndTheCallersCheckCatchesIt) {
    s->CodeTableNo = 57;
    // An odd text: the last digit is a unit cut short and codes to nothing.
    const Text odd = u"12345";
    const Text coded = EncodeByCodeTables(*s, ui, odd);
    EXPECT_EQ(coded.size(), 2u);
    EXPECT_THROW(requireCodedLength(odd, coded), InternalFault);
    // A digit that is no ASCII digit.
    const Text wide = u"12３4";
    EXPECT_EQ(EncodeByCodeTables(*s, ui, wide).size(), 1u);
    EXPECT_THROW(requireCodedLength(wide, EncodeByCodeTables(*s, ui, wide)), InternalFault);
    // A character outside CipherAlphabet in a text to decode drops out
    // silently: the decrypt road leaves it to its key and integrity checks.
    const Text damaged = coded + u"漢" + coded;
    EXPECT_EQ(DecodeByCodeTables(*s, ui, damaged), u"12341234");
}

TEST_F(CodeTableCoders, TableNumbersPastTheLastTableCodeNothing) {
    for (int n : {200, 201, 255}) {
        s->CodeTableNo = static_cast<uint8_t>(n);
        const Text digits = u"0123456789";
        const Text coded = EncodeByCodeTables(*s, ui, digits);
        EXPECT_EQ(coded, u"") << n;
        EXPECT_THROW(requireCodedLength(digits, coded), InternalFault);
        const Text chars(CipherAlphabet.substr(0, 5));
        EXPECT_EQ(DecodeByCodeTables(*s, ui, chars), u"") << n;
    }
}

TEST_F(CodeTableCoders, TwelveWarmUpPumpsThenOnePerUnit) {
    s->CodeTableNo = 9;
    EncodeByCodeTables(*s, ui, u"12345678");
    EXPECT_EQ(ui.pumpCount(), 12u + 4u);
    FakeUi decodeUi;
    DecodeByCodeTables(*s, decodeUi, Text(CipherAlphabet.substr(10, 3)));
    EXPECT_EQ(decodeUi.pumpCount(), 12u + 3u);
    FakeUi emptyUi;
    EXPECT_EQ(EncodeByCodeTables(*s, emptyUi, u""), u"");
    EXPECT_EQ(emptyUi.pumpCount(), 12u); // the warm-up runs in full
}

TEST_F(CodeTableCoders, AStopGivesTheEmptyTextAfterTheUnitInHand) {
    s->CodeTableNo = 190;
    // Pressed during the warm-up: the first unit is still coded, then the
    // coder returns the empty text.
    ui.atPump(5, [&] { s->AbortOrError = true; });
    EXPECT_EQ(EncodeByCodeTables(*s, ui, u"11223344"), u"");
    EXPECT_EQ(ui.pumpCount(), 13u);

    s->AbortOrError = false;
    FakeUi later;
    later.atPump(14, [&] { s->QuitRequested = true; }); // the second unit's pump
    EXPECT_EQ(DecodeByCodeTables(*s, later, Text(CipherAlphabet.substr(0, 6))), u"");
    EXPECT_EQ(later.pumpCount(), 14u);
}

} // namespace
} // namespace korimaru
