// The validator of the key-code setup's constants and of the stage pairs it
// shares with the cores: every rule the committed values must keep, checked
// against the plans the generator wrote (that every walk gives its planned
// value is walks_plan_test.cpp's work). A rule broken here is a key code that
// cannot be set up, a derived key that is not digits only, a byte sum that
// overflows later, or a decrypt side that cannot undo its encrypt side.

#include "generated/CharNumbersPlan.h"
#include "generated/DigitSubstPlan.h"
#include "generated/FormatCharNumbersPlan.h"
#include "generated/KeyDigestPlan.h"
#include "generated/KeyNumbersPlan.h"
#include "generated/KeyPiecesPlan.h"
#include "generated/KeySetupPlan.h"
#include "generated/ShuffleRounds2Plan.h"
#include "generated/TailFieldPlan.h"
#include "generated/WalkDigitShiftPlan.h"
#include "generated/WalkDigitSubstPlan.h"
#include "generated/WalkSelectorsPlan.h"
#include "generated/WalkTransposeArgs5Plan.h"
#include "key/KeyParams.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace korimaru {
namespace {

// The shortest working text the setup can hold from the mixing step on: a
// five-character key is 25 digits, the mixing step drops four and puts at
// least one back.
constexpr int32_t kShortestWorkText = 22;

bool isPermutation(std::array<int32_t, 10> v) {
    std::sort(v.begin(), v.end());
    for (int d = 0; d < 10; ++d) {
        if (v[static_cast<size_t>(d)] != d) {
            return false;
        }
    }
    return true;
}

TEST(KeySetupConstants, CharsToNumbersAndNumbersToCharsAgree) {
    const auto& p = CharNumbersPlan;
    EXPECT_EQ(p.CharChunkStart, 1);
    EXPECT_GE(p.CharsSliceLength, 1);
    EXPECT_EQ(p.CharChunkWidth, 5);
    EXPECT_EQ(Text(p.CharsPatternText), u"00000");
    EXPECT_EQ(p.CharChunkOffset, p.CharsCodeOffset + 6);
    // Every signed code gives five digits.
    EXPECT_GE(-32768 + p.CharChunkOffset, 0);
    EXPECT_LE(32767 + p.CharChunkOffset, 99999);
}

TEST(KeySetupConstants, SubstituteDigitsIsAPermutationThatUnsubstituteDigitsUndoes) {
    const auto& p = DigitSubstPlan;
    const std::array<int32_t, 10> image = {
        p.DigitSubstOf0, p.DigitSubstOf1, p.DigitSubstOf2, p.DigitSubstOf3, p.DigitSubstOf4,
        p.DigitSubstOf5, p.DigitSubstOf6, p.DigitSubstOf7, p.DigitSubstOf8, p.DigitSubstOf9};
    const std::array<int32_t, 10> keys = {p.SubstKey1, p.SubstKey2, p.SubstKey3, p.SubstKey4,
                                          p.SubstKey5, p.SubstKey6, p.SubstKey7, p.SubstKey8,
                                          p.SubstKey9, p.SubstKey10};
    const std::array<int32_t, 10> outs = {p.SubstOut1, p.SubstOut2, p.SubstOut3, p.SubstOut4,
                                          p.SubstOut5, p.SubstOut6, p.SubstOut7, p.SubstOut8,
                                          p.SubstOut9, p.SubstOut10};
    const std::array<int32_t, 10> comparands = {
        p.UnsubstComparand1, p.UnsubstComparand2, p.UnsubstComparand3, p.UnsubstComparand4,
        p.UnsubstComparand5, p.UnsubstComparand6, p.UnsubstComparand7, p.UnsubstComparand8,
        p.UnsubstComparand9, p.UnsubstComparand10};
    const std::array<int32_t, 10> replacements = {
        p.UnsubstReplacement1, p.UnsubstReplacement2, p.UnsubstReplacement3, p.UnsubstReplacement4,
        p.UnsubstReplacement5, p.UnsubstReplacement6, p.UnsubstReplacement7, p.UnsubstReplacement8,
        p.UnsubstReplacement9, p.UnsubstReplacement10};
    EXPECT_TRUE(isPermutation(image));
    EXPECT_TRUE(isPermutation(keys));
    EXPECT_TRUE(isPermutation(comparands));
    for (size_t c = 0; c < 10; ++c) {
        EXPECT_NE(image[c], static_cast<int32_t>(c)) << "a digit maps to itself";
        EXPECT_EQ(outs[c], image[static_cast<size_t>(keys[c])]);
        EXPECT_EQ(image[static_cast<size_t>(replacements[c])], comparands[c]);
    }
    EXPECT_EQ(p.DigitSubstStart, 1);
    EXPECT_EQ(p.SubstPieceLength, 1);
    EXPECT_GE(p.UnsubstFetchLength, 1);
    EXPECT_GT(p.UnsubstEntryGuard, 0);
    EXPECT_GT(p.UnsubstGuard1, 0);
    EXPECT_GT(p.UnsubstGuard6, 0);
    EXPECT_GT(p.UnsubstGuard9, 0);
}

TEST(KeySetupConstants, WalkDigitSubst1UndoesTheTenCaseSubstitution) {
    const auto& p = WalkDigitSubstPlan;
    const std::array<int32_t, 10> image = {
        p.TenCaseImage0, p.TenCaseImage1, p.TenCaseImage2, p.TenCaseImage3, p.TenCaseImage4,
        p.TenCaseImage5, p.TenCaseImage6, p.TenCaseImage7, p.TenCaseImage8, p.TenCaseImage9};
    const std::array<int32_t, 10> comparands = {
        p.WalkSubstComparand1, p.WalkSubstComparand2, p.WalkSubstComparand3, p.WalkSubstComparand4,
        p.WalkSubstComparand5, p.WalkSubstComparand6, p.WalkSubstComparand7, p.WalkSubstComparand8,
        p.WalkSubstComparand9, p.WalkSubstComparand10};
    const std::array<int32_t, 10> digits = {p.WalkSubstDigit1, p.WalkSubstDigit2, p.WalkSubstDigit3,
                                            p.WalkSubstDigit4, p.WalkSubstDigit5, p.WalkSubstDigit6,
                                            p.WalkSubstDigit7, p.WalkSubstDigit8, p.WalkSubstDigit9,
                                            p.WalkSubstDigit10};
    EXPECT_TRUE(isPermutation(image));
    EXPECT_TRUE(isPermutation(comparands));
    for (size_t c = 0; c < 10; ++c) {
        EXPECT_EQ(image[static_cast<size_t>(digits[c])], comparands[c]);
    }
    EXPECT_EQ(p.WalkSubstStart, 1);
    EXPECT_GE(p.WalkSubstFetchLength, 1);
}

TEST(KeySetupConstants, FormatCharNumbersVisitsEveryCharacterOfEveryLength) {
    const auto& p = FormatCharNumbersPlan;
    EXPECT_EQ(p.FormatCaseDivisor, 3);
    EXPECT_EQ((std::set<int32_t>{p.FormatCase1, p.FormatCase2, p.FormatCase3}),
              (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(p.FormatStart, 1);
    EXPECT_EQ(p.FormatStep, 1);
    EXPECT_EQ(p.FormatEndOffset, 0);
    EXPECT_EQ(p.FormatTailLength, 0);
    struct Case {
        int32_t slice, less, threshold, shift;
        std::u16string_view pattern;
    };
    for (const Case& c : {Case{p.FormatSlice1, p.FormatLess1, p.FormatThreshold1, p.FormatShift1,
                               p.FormatPattern1Text},
                          Case{p.FormatSlice2, p.FormatLess2, p.FormatThreshold2, p.FormatShift2,
                               p.FormatPattern2Text},
                          Case{p.FormatSlice3, p.FormatLess3, p.FormatThreshold3, p.FormatShift3,
                               p.FormatPattern3Text}}) {
        const int32_t hold = c.less + c.threshold; // the first digit written as a number
        EXPECT_GE(c.slice, 1);
        EXPECT_GE(hold, 1);
        EXPECT_LE(hold, 9);
        // "X00", X a digit never copied: the written units can be told apart.
        ASSERT_EQ(c.pattern.size(), 3u);
        EXPECT_EQ(c.pattern.substr(1), u"00");
        EXPECT_GE(c.pattern[0] - u'0', hold);
        EXPECT_LE(c.shift, hold); // c - G is never negative
    }
}

TEST(KeySetupConstants, SplitTailFieldCutsPiecesThatMeetForEveryLength) {
    const auto& p = TailFieldPlan;
    const int32_t n = p.TailFieldTerm;
    EXPECT_EQ(p.TailFieldDivisor, 3);
    EXPECT_EQ(
        (std::set<int32_t>{p.TailFieldCase1 - p.TailFieldBase, p.TailFieldCase2 - p.TailFieldBase,
                           p.TailFieldCase3 - p.TailFieldBase}),
        (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(p.TailFieldTail1 + n, p.TailFieldCut1 - n);
    EXPECT_EQ(p.TailFieldTail2, p.TailFieldCut2 - n);
    EXPECT_EQ(p.TailFieldTail3, p.TailFieldCut3 - n);
    for (int32_t tail : {p.TailFieldTail1 + n, p.TailFieldTail2, p.TailFieldTail3}) {
        EXPECT_GE(tail, 0);
        EXPECT_LE(tail, kShortestWorkText);
    }
}

TEST(KeySetupConstants, TheSetupOnlyStagesKeepTheirTexts) {
    const auto& shift = WalkDigitShiftPlan;
    EXPECT_EQ(shift.ShiftStart, 1);
    EXPECT_GE(shift.ShiftFetchLength, 1);
    EXPECT_EQ(shift.ShiftThreshold, 9); // d + 1 for 0-8 ...
    EXPECT_EQ(shift.ShiftAmount, 1);
    EXPECT_EQ(shift.ShiftFillNumber, 0); // ... and 0 for 9
    EXPECT_EQ(shift.ShiftFillLength, 1);

    const auto& s2 = ShuffleRounds2Plan;
    EXPECT_EQ(s2.Shuffle2P3, 0);
    for (int32_t count : {s2.Shuffle2RotateCount, s2.Shuffle2ReverseCount}) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 25); // the shortest text it gets: five key characters' digits
    }
    const auto& a5 = WalkTransposeArgs5Plan;
    EXPECT_EQ(a5.Args5Move3Walk, 2); // T3 = 1 + e1 = 3 = H3
    for (int32_t count : {a5.Args5Move1, a5.Args5Move2, a5.Args5Move4}) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, kShortestWorkText);
    }
    const auto& sel = WalkSelectorsPlan;
    EXPECT_GE(sel.LengthModDivisor, 5);
    EXPECT_LE(sel.LengthModDivisor, 9);
    EXPECT_LE(sel.InsertMarkerCount, kShortestWorkText);
    EXPECT_GE(sel.PickFromEndCount, 1); // a digit of the piece, never a blank
    EXPECT_GE(sel.PickFromEndAbsCount, 1);
}

TEST(KeySetupConstants, TheKeyDigitsNeverFailAndStaySmall) {
    const auto& p = KeyNumbersPlan;
    for (int32_t pos : {p.KeyCharPosA1, p.KeyCharPosA2, p.KeyCharPosB1, p.KeyCharPosB2}) {
        EXPECT_GE(pos, 1);
        EXPECT_LE(pos, 5);
    }
    EXPECT_GE(p.KeyCharLenA1, 1);
    EXPECT_GE(p.KeyCharLenB1, 1);
    // NumberByteA: at most two digits that never start at a "-", plus a digit.
    EXPECT_GE(p.NumberBytePosA, 2);
    EXPECT_LE(p.NumberByteLenA, 2);
    EXPECT_LE(99 + p.NumberByteAddA, 255);
    EXPECT_GE(p.NumberBytePosB, 1);
    // KeyChecksum: every character, a five-digit sum without a sign, two
    // digits of it per character, far inside 16 bits.
    EXPECT_EQ(p.KeyStartIndex, 1);
    EXPECT_GE(p.KeyReadLength, 1);
    EXPECT_GE(p.ChecksumAddend - 32768, 0);
    EXPECT_LE(p.ChecksumAddend + 32767, 99999);
    EXPECT_EQ(Text(p.ChecksumPatternText), u"00000");
    EXPECT_EQ(p.ChecksumReadLength, 1);
    EXPECT_GE(p.ChecksumFirstPos, 1);
    EXPECT_LE(p.ChecksumFirstPos, p.ChecksumLastPos);
    EXPECT_LE(p.ChecksumLastPos, 5);
    const int32_t start = p.ChecksumReadA - p.ChecksumReadB;
    EXPECT_GE(start, 0);
    EXPECT_LE(start + 38 * (p.ChecksumLastPos - p.ChecksumFirstPos + 1) * 9 + 38, 2000);
}

TEST(KeySetupConstants, TheKeyPiecesAreDigitsAndRoundBiasStaysSmall) {
    const auto& p = KeyPiecesPlan;
    EXPECT_GE(p.Code1Pos, 1);
    EXPECT_LE(p.Code1Pos, 5);
    EXPECT_GE(p.Code2Pos, 1);
    EXPECT_LE(p.Code2Pos, 5);
    EXPECT_GE(p.Code1Run, 1);
    EXPECT_GE(p.Code2Run, 1);
    EXPECT_GE(p.Piece3Shift, 32768); // code + shift is never negative
    EXPECT_GE(p.Piece4Shift, 32768);
    EXPECT_EQ(Text(p.Piece3PatternText), u"00000");
    EXPECT_EQ(Text(p.Piece4PatternText), u"00000");
    EXPECT_EQ(p.Piece1Length, 1); // a digit: never the "-" of a code, never empty
    EXPECT_EQ(p.Piece2Length, 1);
    EXPECT_EQ(p.Bias3Run, 1);
    EXPECT_EQ(p.Bias4Run, 1);
    for (int32_t pos : {p.Bias3Pos, p.Bias4PosA, p.Bias4PosB}) {
        EXPECT_GE(pos, 1);
        EXPECT_LE(pos, 5);
    }
    EXPECT_LE(p.Bias3Cut, p.Bias3Limit + 1); // a lowered sum stays 0 or more
    EXPECT_LE(p.Bias4Cut, p.Bias4Limit + 1);
    // KeyPiecesB.
    EXPECT_GE(p.NumberPieceStart, 1);
    EXPECT_LT(p.NumberPieceLength, 10);
    EXPECT_GE(p.Piece5Start, 1);
    EXPECT_GE(p.Piece5Length, 0);
    EXPECT_EQ(p.Piece6Skip + p.NumberPieceLength, 1);
    EXPECT_GE(p.PiecesResultFactor, 1);
    EXPECT_LT(static_cast<int64_t>(p.PiecesResultFactor) * 999, INT32_MAX);
}

TEST(KeySetupConstants, TwoDigitCodesWritesCodesThatCanBeToldApart) {
    const auto& p = KeyPiecesPlan;
    EXPECT_EQ(p.CodesDivisor, 2);
    EXPECT_EQ((std::set<int32_t>{p.CodesCaseA, p.CodesCaseB}), (std::set<int32_t>{0, 1}));
    EXPECT_EQ(p.CodesStart, 1);
    EXPECT_EQ(p.CodesStride, 1);
    EXPECT_EQ(p.CodesEndMargin, 0);
    EXPECT_EQ(p.CodesPieceLength, 1);
    EXPECT_EQ(p.CodesTailLength, 0);
    for (const auto& [hold, q] :
         {std::pair{p.CodesKeepOffsetA + p.CodesThresholdA, p.CodesOffsetA},
          std::pair{p.CodesKeepOffsetB + p.CodesThresholdB, p.CodesOffsetB}}) {
        EXPECT_GE(hold, 1);
        EXPECT_LE(hold, 9);
        for (int32_t digit = hold; digit <= 9; ++digit) {
            EXPECT_GE(digit - q, 90); // a code begins with 9, a kept digit never does
            EXPECT_LE(digit - q, 99);
        }
    }
}

TEST(KeySetupConstants, TheSetupsSwitchesAndRoundsKeepEveryDigit) {
    const auto& p = KeySetupPlan;
    const int32_t term = p.SetupTermStart + p.SetupTermStep; // SetupTerm at the mixing step
    EXPECT_LT(p.SetupCodesSwitch, term);                     // TwoDigitCodes' text is taken
    EXPECT_GE(p.MixFactorSwitch, term); // MixFactor stays 0 in the first branch
    EXPECT_LT(p.MixHeadSwitch, term);   // the second branch's head is four digits
    EXPECT_EQ(p.MixDrop1, 0);
    EXPECT_EQ(p.MixDrop2, 4);
    int32_t power = 1;
    for (int i = 0; i < p.MixTail2; ++i) {
        power *= 10;
    }
    EXPECT_EQ(p.MixFactor2, power); // head x 10^a3 + tail spells both again
    EXPECT_LT(p.SetupTakeOverSwitch, TailFieldPlan.TailFieldTerm + p.SetupTermStep2);
    EXPECT_EQ(p.ChunkFirst, 1);
    EXPECT_EQ(p.ChunkStep, p.ChunkLength);
    EXPECT_EQ(p.ChunkLength, 4);
    EXPECT_EQ(p.ChunkFactor, 1);
    EXPECT_GE(p.ChunkPrefix, 1);
    EXPECT_EQ(Text(p.ChunkPatternText), u"00000");
    // ShuffleBlock: SavedRoundBias + 2 outer rounds, moves that keep the length,
    // cells that map d to d + 1 modulo 10.
    EXPECT_EQ(p.ShuffleOuterBound + p.ShuffleTerm - p.ShuffleOuterFirst + 1, 2);
    EXPECT_EQ(p.MoveCount2, p.MoveHead2Walk + p.ShuffleTerm);
    EXPECT_EQ(p.MoveCount3, p.MoveDrop3Walk + p.ShuffleTerm);
    for (int32_t count : {p.MoveCount1, p.MoveCount2, p.MoveCount3}) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, kShortestWorkText);
    }
    EXPECT_EQ(p.CellFirst, 1);
    EXPECT_EQ(p.CellLength, 1);
    EXPECT_EQ(p.CellThreshold, 9);
    EXPECT_EQ(p.CellOffset, 1);
    EXPECT_EQ(p.CellOther, 0);
    EXPECT_LE(p.HeadSumLength, 15); // h and t stay exact
    EXPECT_LE(p.TailSumLength, 15);
    EXPECT_LE(p.SetupMinLength1, kShortestWorkText);
    EXPECT_LE(p.SetupMinLength2, 2 * kShortestWorkText);
}

TEST(KeySetupConstants, TheRoundParametersKeepEveryByteSumInRange) {
    const auto& p = KeySetupPlan;
    EXPECT_NE(p.LadderDivisor, 0);
    const std::array<int32_t, 5> rowsA = {p.LadderRowA1, p.LadderRowA2, p.LadderRowA3,
                                          p.LadderRowA4, p.LadderRowA5};
    const std::array<int32_t, 5> rowsB = {p.LadderRowB1, p.LadderRowB2, p.LadderRowB3,
                                          p.LadderRowB4, p.LadderRowB5};
    for (const auto& rows : {rowsA, rowsB}) {
        EXPECT_EQ(std::set<int32_t>(rows.begin(), rows.end()).size(), 5u);
        for (int32_t r : rows) {
            EXPECT_LT(r, WalkSelectorsPlan.LengthModDivisor);
        }
    }
    EXPECT_LE(p.SetupBytePos + 1, kShortestWorkText);
    EXPECT_GE(p.SetupByteFallback, 1);
    EXPECT_LE(p.SetupByteFallback, 99); // SetupByteA 0-99
    EXPECT_LE(p.DigitWindowPos + 9, kShortestWorkText);
    EXPECT_EQ(p.DigitSumFirst, 1);
    EXPECT_EQ(p.DigitSumRun, 1);    // SetupByteB 0-90 ...
    EXPECT_GT(p.DigitSumTest, 90);  // ... and its fallback never applies
    EXPECT_EQ(p.TableStartRun, 1);  // SubstTableStart 0-999 ...
    EXPECT_LT(p.TableStartTest, 0); // ... and its fallback never applies
    for (int32_t pos : {p.TableStartPos1, p.TableStartPos2, p.TableStartPos3}) {
        EXPECT_LE(pos, kShortestWorkText);
    }
    // The byte sums of the later stages, at their largest.
    const int32_t maxSetupA = 99;
    const int32_t maxSetupB = 90;
    const int32_t maxRoundBias = 90;
    const int32_t maxKeyOffset = KeyDigestPlan.OffsetBias + 9;
    EXPECT_LE(maxSetupA + maxSetupB, 255);
    EXPECT_LE(18 + maxSetupA, 255); // NumberByteB + SetupByteA
    EXPECT_LE(maxKeyOffset + maxRoundBias + maxSetupA, 255);
    EXPECT_LE(maxRoundBias + maxKeyOffset + 38, 255);
}

// KeyParams never fails and keeps each byte at 0-99, so their sum fits a byte:
// on the digit strings with the largest sums and on random ones.
TEST(KeySetupConstants, KeyParamsNeverFailsAndKeepsItsBytesSmall) {
    auto s = testing::targetSession();
    testing::FakeUi ui;
    std::mt19937_64 rng(11);
    std::vector<Text> strings;
    for (int n : {0, 1, 5, 30, 200, 600}) {
        strings.emplace_back(static_cast<size_t>(n), u'9');
    }
    for (int i = 0; i < 300; ++i) {
        Text t;
        const int n = std::uniform_int_distribution<int>(0, 600)(rng);
        for (int k = 0; k < n; ++k) {
            t += static_cast<char16_t>(u'0' + std::uniform_int_distribution<int>(0, 9)(rng));
        }
        strings.push_back(t);
    }
    for (const Text& t : strings) {
        ASSERT_EQ(KeyParams(*s, ui, t), 0) << len(t);
        ASSERT_LE(s->ParamByteA, 99);
        ASSERT_LE(s->ParamByteB, 99);
    }
}

} // namespace
} // namespace korimaru
