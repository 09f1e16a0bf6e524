// Validator of the generated unveiling data (tools/constgen/UnveilGen.cpp):
// the stored texts have the forms and lengths their rules give, every stage
// walk has its shape and stays inside the key the program builds, and with
// that key each stage is a length-preserving bijection on digit texts of 170
// and 1,002 characters.

#include "runtime/Session.h"
#include "support/FakeUi.h"
#include "tables/UnveilKey.h"
#include "tables/UnveilStage1.h"
#include "tables/UnveilStage2.h"
#include "tables/UnveilStage3.h"
#include "tables/generated/DigitMarkers.h"
#include "tables/generated/HiddenDigitSources.h"
#include "tables/generated/UnveilKeyTexts.h"
#include "tables/generated/UnveilStageWalks.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace korimaru {
namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isHalfWidthKatakana(char16_t c) {
    return c >= 0xFF61 && c <= 0xFF9F;
}
// The range starts at 0x21, one past the blank, so a blank is not counted here. Of the 94
// characters from 0x21 to 0x7E, taking away 10 digits and 52 letters leaves 32.
bool isAsciiPunctuation(char16_t c) {
    return c >= 0x21 && c <= 0x7E && !isDigit(c) && !(c >= u'A' && c <= u'Z') &&
           !(c >= u'a' && c <= u'z');
}

size_t distinct(std::u16string_view s) {
    return std::set<char16_t>(s.begin(), s.end()).size();
}

Text without(std::u16string_view s, std::u16string_view removed) {
    Text out;
    for (char16_t c : s) {
        if (removed.find(c) == std::u16string_view::npos) {
            out += c;
        }
    }
    return out;
}

TEST(ConstantsUnveil, DigitFillerHasItsClassMix) {
    ASSERT_EQ(DigitFiller.size(), 99u);
    EXPECT_EQ(distinct(DigitFiller), 99u);
    // The expected counts add up to the whole length, 1 + 26 + 31 + 41 = 99, and the four classes
    // do not overlap, so the filler holds nothing else. That rules out digits, which is what lets
    // without() strip the filler and leave the digits as they are.
    int blanks = 0, lower = 0, punct = 0, kana = 0;
    for (char16_t c : DigitFiller) {
        blanks += c == u' ';
        lower += c >= u'a' && c <= u'z';
        punct += isAsciiPunctuation(c);
        kana += isHalfWidthKatakana(c);
    }
    EXPECT_EQ(blanks, 1);
    EXPECT_EQ(lower, 26);
    EXPECT_EQ(punct, 31);
    EXPECT_EQ(kana, 41);
}

TEST(ConstantsUnveil, ExpressionTextsMarkersAndPlaceholders) {
    ASSERT_EQ(ExpressionFiller.size(), 81u);
    EXPECT_EQ(distinct(ExpressionFiller), 81u);
    std::set<char16_t> markers(MarkerDigitTable.begin(), MarkerDigitTable.end());
    EXPECT_EQ(markers.size(), 9u);
    for (char16_t m : MarkerDigitTable) {
        EXPECT_TRUE(isHalfWidthKatakana(m));
        EXPECT_EQ(ExpressionFiller.find(m), std::u16string_view::npos);
    }
    for (char16_t p : {OpenPlaceholder, ClosePlaceholder}) {
        EXPECT_EQ(ExpressionFiller.find(p), std::u16string_view::npos);
        EXPECT_FALSE(markers.count(p));
    }
    EXPECT_NE(OpenPlaceholder, ClosePlaceholder);
    // A digit or an operator sign in the filler would make an expression ambiguous, since taking
    // the filler out would take part of the arithmetic with it.
    for (char16_t c : ExpressionFiller) {
        EXPECT_FALSE(isDigit(c) || c == u'+' || c == u'-' || c == u'*');
    }
    const size_t lengths[] = {463, 467, 466, 464, 466, 460, 458, 468, 464};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(KeyExpressions[i].size(), lengths[i]) << "expression " << i + 1;
        EXPECT_TRUE(std::none_of(KeyExpressions[i].begin(), KeyExpressions[i].end(), isDigit));
    }
}

TEST(ConstantsUnveil, KeyPiecesAreDigitsAmongDigitFiller) {
    const size_t lengths[] = {118, 88, 78, 96, 82, 106, 109, 110};
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(UnveilPieces[k].size(), lengths[k]) << "piece " << k + 1;
        const Text cleaned = without(UnveilPieces[k], DigitFiller);
        EXPECT_TRUE(std::all_of(cleaned.begin(), cleaned.end(), isDigit)) << "piece " << k + 1;
        EXPECT_LT(cleaned.size(), lengths[k]) << "piece " << k + 1 << " holds no filler";
        EXPECT_EQ(PieceCutDigits[k].size(), 13u);
        EXPECT_TRUE(std::all_of(PieceCutDigits[k].begin(), PieceCutDigits[k].end(), isDigit));
    }
}

TEST(ConstantsUnveil, DigitSourcesHaveTheirPiecesAndRoomForTheirWindows) {
    const struct {
        std::vector<std::u16string_view> pieces;
        std::vector<size_t> lengths;
        // A floor and not an exact count. The seven long pieces add up to 1,193 characters, so
        // with at least 1,032 digits left they hold at most 161 of filler.
        size_t cleanedAtLeast;
    } sources[] = {
        {{DigitsShortSourcePieces.begin(), DigitsShortSourcePieces.end()}, {271}, 190},
        {{DigitsLongSourcePieces.begin(), DigitsLongSourcePieces.end()},
         {198, 181, 186, 185, 184, 183, 76},
         1032},
        {{DigitsLongAltSourcePieces.begin(), DigitsLongAltSourcePieces.end()},
         {289, 255, 253, 247, 265, 118},
         1034},
    };
    for (const auto& src : sources) {
        // This must stop the test, because the loop below indexes lengths by the number of pieces
        // and would read past the vector if it were shorter.
        ASSERT_EQ(src.pieces.size(), src.lengths.size());
        Text all;
        for (size_t k = 0; k < src.pieces.size(); ++k) {
            EXPECT_EQ(src.pieces[k].size(), src.lengths[k]);
            all += src.pieces[k];
        }
        const Text cleaned = without(all, DigitFiller);
        EXPECT_TRUE(std::all_of(cleaned.begin(), cleaned.end(), isDigit));
        EXPECT_GE(cleaned.size(), src.cleanedAtLeast);
        EXPECT_LT(cleaned.size(), all.size()); // filler is strewn in
    }
}

// ---- The stage walks ----

struct Step {
    int32_t a;
    int32_t b;
};

// The steps (reads at a·x + b of the digit before) of a walk.
std::vector<Step> stepsOf(KeyWalk w) {
    std::vector<Step> steps;
    for (const WalkOp& op : w) {
        // Reads at a fixed position have no register in x, and Derived ones start from a computed
        // value, so neither is a plain step from the digit before and the range checks on a and b
        // leave them out.
        if (op.code == WalkOpCode::Read && op.x != kNoReg && op.form != StepForm::Derived) {
            steps.push_back({op.a, op.b});
        }
    }
    return steps;
}

TEST(ConstantsUnveil, Stage1WalksHaveTheirShapes) {
    const UnveilStage1Walks& w = UnveilStage1Constants;
    const struct {
        const char* name;
        KeyWalk walk;
        int reads;
    } walks[] = {
        {"d0 u", w.d0.u, 67},          {"t0 u", w.t0.u, 68},         {"t0 v", w.t0.v, 19},
        {"split1 u", w.split1.u, 134}, {"split1 v", w.split1.v, 38}, {"split1 w", w.split1.w, 19},
        {"split2 u", w.split2.u, 137}, {"last u", w.last.u, 59},     {"last v", w.last.v, 30},
        {"last w", w.last.w, 30},      {"first u", w.first.u, 30},   {"first v", w.first.v, 29},
        {"d1 u", w.d1.u, 66},          {"d1 v", w.d1.v, 30},         {"d1 w", w.d1.w, 30},
        {"t1 u", w.t1.u, 30},          {"t1 v", w.t1.v, 61},         {"R1 u", w.pieceR1.u, 65},
        {"R1 v", w.pieceR1.v, 68},     {"P1 u", w.pieceP1.u, 64},    {"P1 v", w.pieceP1.v, 68},
        {"R2 u", w.pieceR2.u, 65},     {"R2 v", w.pieceR2.v, 68},    {"P2 u", w.pieceP2.u, 65},
        {"P2 v", w.pieceP2.v, 68},
    };
    // The sum is checked apart from the single counts, so the table above has to be complete as
    // well as right: leaving out one walk of 19 reads would give 1,389.
    int total = 0;
    int joined = 0;
    for (const auto& c : walks) {
        EXPECT_EQ(checkWalk(c.walk), "") << c.name;
        EXPECT_EQ(keyWalkReads(c.walk), c.reads) << c.name;
        total += keyWalkReads(c.walk);
        joined += c.walk.back().form == StepForm::Derived;
        for (const Step& s : stepsOf(c.walk)) {
            EXPECT_TRUE(s.a >= 1 && s.a <= 9 && s.b >= -9 && s.b <= 80) << c.name;
        }
    }
    EXPECT_EQ(total, 1408);
    EXPECT_EQ(joined, 3);
}

TEST(ConstantsUnveil, Stage2WalksHaveTheirShapes) {
    const UnveilStage2Walks& w = UnveilStage2Constants;
    const int caseReads[] = {69, 68, 68, 68, 24, 68, 67, 67, 68, 68};
    const int outputReads[] = {66, 66, 66, 66, 67, 67, 67, 66, 66, 66};
    std::vector<std::pair<KeyWalk, int>> walks = {{w.start.walk, 68}, {w.pieceLength.walk, 67}};
    // After start and pieceLength the walks are added in pairs for each digit j, so both tables of
    // counts are indexed by the same j. The expected counts are 135 for the first two walks, 635
    // for the cases and 663 for the outputs, together 1,433.
    for (size_t j = 0; j < 10; ++j) {
        walks.push_back({w.caseValue[j].walk, caseReads[j]});
        walks.push_back({w.output[j].walk, outputReads[j]});
    }
    int total = 0;
    for (const auto& [walk, reads] : walks) {
        EXPECT_EQ(checkWalk(walk), "");
        EXPECT_EQ(keyWalkReads(walk), reads);
        total += keyWalkReads(walk);
        for (const Step& s : stepsOf(walk)) {
            EXPECT_TRUE((s.a == 1 || s.a == 2) && s.b <= 0 && s.b >= -9);
        }
    }
    EXPECT_EQ(total, 1433);
}

TEST(ConstantsUnveil, Stage3WalksHaveTheirShapes) {
    const UnveilStage3Walks& w = UnveilStage3Constants;
    const int lastChain = keyWalkReads(w.lastA) + keyWalkReads(w.lastB) + keyWalkReads(w.lastC);
    const int rotateChain = keyWalkReads(w.rotate.moved) + keyWalkReads(w.rotate.dropped);
    const int reverseChain = keyWalkReads(w.reverse.moved) + keyWalkReads(w.reverse.dropped);
    for (int reads : {lastChain, keyWalkReads(w.firstD), rotateChain, reverseChain}) {
        EXPECT_GE(reads, 24); // several dozen to about 140 reads a chain
        EXPECT_LE(reads, 140);
    }
    EXPECT_NEAR(rotateChain + reverseChain, 270, 10); // about 270 reads a round
    for (KeyWalk walk : {w.lastA, w.lastB, w.lastC, w.firstD, w.rotate.moved, w.rotate.dropped,
                         w.reverse.moved, w.reverse.dropped}) {
        EXPECT_EQ(checkWalk(walk), "");
        for (const Step& s : stepsOf(walk)) {
            EXPECT_TRUE(s.a >= 1 && s.a <= 9 && s.b >= -9 && s.b <= 9);
        }
    }
}

// Every walk of the three stages over the key the program builds: no read
// below 1 or past the key's end.
TEST(ConstantsUnveil, EveryStageWalkStaysInsideTheKey) {
    testing::FakeUi ui;
    const Text key = buildUnveilKey(ui);
    // Stage 1 allows steps up to 9·x + 80, so from a digit 9 the farthest position is 161, which a
    // key of 190 digits covers.
    ASSERT_GE(key.size(), 190u);
    // Digits throughout matter because a walk reads any other character as 0, which can send the
    // next step to a wrong place without raising an error by itself.
    ASSERT_TRUE(std::all_of(key.begin(), key.end(), isDigit));
    WalkSources sources;
    sources.set(WalkSource::Key, key);
    std::vector<KeyWalk> walks;
    const UnveilStage1Walks& w1 = UnveilStage1Constants;
    for (const KeyQuantity* q :
         {&w1.d0, &w1.t0, &w1.split1, &w1.split2, &w1.last, &w1.first, &w1.d1, &w1.t1, &w1.pieceR1,
          &w1.pieceP1, &w1.pieceR2, &w1.pieceP2}) {
        for (KeyWalk walk : {q->u, q->v, q->w}) {
            if (!walk.empty()) {
                walks.push_back(walk);
            }
        }
    }
    const UnveilStage2Walks& w2 = UnveilStage2Constants;
    walks.push_back(w2.start.walk);
    walks.push_back(w2.pieceLength.walk);
    for (size_t j = 0; j < 10; ++j) {
        walks.push_back(w2.caseValue[j].walk);
        walks.push_back(w2.output[j].walk);
    }
    const UnveilStage3Walks& w3 = UnveilStage3Constants;
    walks.insert(walks.end(), {w3.lastA, w3.lastB, w3.lastC, w3.firstD, w3.rotate.moved,
                               w3.rotate.dropped, w3.reverse.moved, w3.reverse.dropped});
    // The count catches a walk that was left out above because it was empty: 25 from stage 1, two
    // plus two for each of ten digits from stage 2, and 8 from stage 3.
    ASSERT_EQ(walks.size(), 25u + 22u + 8u);
    for (size_t i = 0; i < walks.size(); ++i) {
        // traceWalk hands back a failure as data, so the message can name the walk. The index
        // follows the order of insertion: 0 to 24 are stage 1, 25 to 46 stage 2 and 47 to 54 stage
        // 3.
        const WalkTrace t = traceWalk(walks[i], sources);
        ASSERT_FALSE(t.failed) << "walk " << i << ": " << t.message;
        for (const WalkRead& r : t.reads) {
            EXPECT_GE(r.position, 1) << "walk " << i;
            // A read past the end yields 0 and does not fail the walk, so it has to be found by
            // comparing the position with the key's length.
            EXPECT_LE(static_cast<size_t>(r.position), key.size()) << "walk " << i;
        }
    }
}

// With the program's key, stage 1 and stage 3 permute the positions of texts
// of 170 and 1,002 characters, and stage 2 substitutes digits one for one,
// none for itself.
TEST(ConstantsUnveil, EachStageIsALengthPreservingBijection) {
    testing::FakeUi ui;
    const Text key = buildUnveilKey(ui);
    for (int32_t n : {170, 1002}) {
        Text labels;
        for (int32_t i = 0; i < n; ++i) {
            // Each position gets a character of its own, in rising order, from U+4E00 to U+51E9
            // for 1,002 characters. The labels are therefore already sorted, and an output that
            // equals them once sorted holds each exactly once, with none lost or doubled.
            labels += static_cast<char16_t>(0x4E00 + i);
        }
        Session s;
        for (int stage : {1, 3}) {
            Text out =
                stage == 1 ? UnveilStage1(s, ui, labels, key) : UnveilStage3(s, ui, labels, key);
            // This comparison has to come before the sort, which destroys the order that shows
            // whether anything moved.
            EXPECT_NE(out, labels) << "stage " << stage << ", " << n;
            std::sort(out.begin(), out.end());
            EXPECT_EQ(out, labels) << "stage " << stage << ", " << n;
        }
    }
    Session s;
    // The input lists the digits in order, so coded[c] is what digit c turns into. Sorting a copy
    // back to 0-9 proves that no two digits share a result, while coded itself keeps its order for
    // the last loop.
    const Text coded = UnveilStage2(s, ui, u"0123456789", key);
    ASSERT_EQ(coded.size(), 10u);
    Text sorted = coded;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, u"0123456789");
    for (size_t c = 0; c < 10; ++c) {
        EXPECT_NE(coded[c], static_cast<char16_t>(u'0' + c)) << "digit " << c;
    }
}

// Stage 3 runs more rounds than the text has characters, from a first round
// number of 0-9.
TEST(ConstantsUnveil, Stage3RunsMoreRoundsThanTheTextHasCharacters) {
    // The key is built with a UI of its own, so that pumps made while building it cannot add to
    // the count taken from stage 3 below.
    testing::FakeUi keyUi;
    const Text key = buildUnveilKey(keyUi);
    const UnveilStage3Walks& w = UnveilStage3Constants;
    EXPECT_GE(w.firstDigit, 0);
    EXPECT_LE(w.firstDigit, 9);
    for (int32_t n : {170, 1002}) {
        Session s;
        testing::FakeUi ui;
        // The text's content does not matter and the result is dropped. The test takes pumps as
        // its measure of rounds, so a change in how often stage 3 pumps within a round changes
        // what this count means.
        UnveilStage3(s, ui, Text(static_cast<size_t>(n), u'7'), key);
        EXPECT_GT(ui.pumpCount(), static_cast<uint64_t>(n));
    }
}

} // namespace
} // namespace korimaru
