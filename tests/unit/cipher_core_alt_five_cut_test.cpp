// The encrypt core's alternate-digit stretch (the five-cut rounds) and
// WalkTransposeRounds1, which undoes it reading the ordinary DigitsLong; the
// ten-case digit substitution that follows it and WalkDigitSubst1; the
// derived-key insertion and its removal; the shuffle-and-shift rounds and the
// formatted group.

#include "cipher/decode/AltFiveCutUndo.h"
#include "cipher/decode/TenCaseUndo.h"
#include "cipher/decode/UnshuffleShift.h"
#include "cipher/encode/AltFiveCut.h"
#include "cipher/encode/DerivedKeyInsertion.h"
#include "cipher/encode/ShuffleShift.h"
#include "cipher/encode/TenCaseDigitSubst.h"
#include "cipher/generated/DerivedKeyWalks.h"
#include "generated/WalkDigitSubstPlan.h"
#include "runtime/RuntimeError.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"
#include "support/LiteralShuffleShift.h"
#include "transforms/generated/AltFiveCutWalks.h"
#include "transforms/numbers/FormattedGroup.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru::testing {
namespace {

// The undo call gets no round count: it works from the same session, so the bias, offset and
// number bytes set before encoding must still be there when undoAltFiveCut runs.
TEST(AltFiveCut, TheUndoRoundsGiveTheTextBack) {
    std::mt19937 rng(18);
    struct Bytes {
        uint8_t bias, offset, numberA, numberB;
    };
    // These bytes add to the number of rounds along with the text length. The third case adds 255
    // + 40 + 255 + 255 = 805 rounds, more than one byte can hold, so a sum kept in 8 bits would
    // show up here.
    const Bytes cases[] = {{0, 0, 0, 0}, {17, 5, 3, 4}, {255, 40, 255, 255}, {1, 1, 0, 200}};
    for (const Bytes& b : cases) {
        for (int i = 0; i < 6; ++i) {
            auto s = coreSession();
            FakeUi ui;
            s->RoundBias = b.bias;
            s->KeyOffset = b.offset;
            s->NumberByteA = b.numberA;
            s->NumberByteB = b.numberB;
            const Text digits = randomDigits(rng, std::uniform_int_distribution<int>(10, 600)(rng));
            Text t = digits;
            // Starts at 0, a value the term walk does not have (it is at least 1), so the
            // comparison below also proves that the call wrote its output.
            int32_t term = 0;
            ASSERT_TRUE(encodeAltFiveCut(*s, ui, t, term));
            // The undo reads its walks with the ordinary string, so the encrypt side has to switch
            // back before it returns.
            EXPECT_EQ(s->LongDigitsInForce, LongDigits::Ordinary);
            // Read with the ordinary string in force, although the encrypt side took its term
            // under the alternate one: the walk must give the same value under both.
            EXPECT_EQ(term, s->walkInt32(kWalkAltCutTermEnc));
            EXPECT_EQ(len(t), len(digits));
            ASSERT_TRUE(undoAltFiveCut(*s, ui, t));
            EXPECT_EQ(t, digits);
        }
    }
}

// The encrypt walks are read while DigitsLongAlt is in force, the undo's with
// DigitsLong: each pair must agree, and the undo must start FiveCutTerm rounds
// earlier than k0 so both run as many rounds.
TEST(AltFiveCut, TheWalksOfBothSidesAgreeWithEitherLongString) {
    auto s = coreSession();
    // Listed from the fifth cut to the first because the undo takes the cuts back in reverse
    // order: move m undoes cut 6 - m, so Tail1 and Cut1 are compared with HeadEnc5.
    const WalkDef* enc[] = {&kWalkAltCutHeadEnc5, &kWalkAltCutHeadEnc4, &kWalkAltCutHeadEnc3,
                            &kWalkAltCutHeadEnc2, &kWalkAltCutHeadEnc1};
    const WalkDef* tails[] = {&kWalkRounds1Tail1, &kWalkRounds1Tail2, &kWalkRounds1Tail3,
                              &kWalkRounds1Tail4, &kWalkRounds1Tail5};
    const WalkDef* cuts[] = {&kWalkRounds1Cut1, &kWalkRounds1Cut2, &kWalkRounds1Cut3,
                             &kWalkRounds1Cut4, &kWalkRounds1Cut5};
    for (int m = 0; m < 5; ++m) {
        // walkInt32 reads whichever long string the session has in force, so the switch must come
        // before the encrypt walk and be turned back before the undo's walks are read.
        s->LongDigitsInForce = LongDigits::Alt;
        const int32_t head = s->walkInt32(*enc[m]);
        s->LongDigitsInForce = LongDigits::Ordinary;
        EXPECT_GE(head, 1);
        EXPECT_EQ(s->walkInt32(*tails[m]), head) << m;
        EXPECT_EQ(s->walkInt32(*cuts[m]), head) << m;
    }
    s->LongDigitsInForce = LongDigits::Alt;
    const int32_t term = s->walkInt32(kWalkAltCutTermEnc);
    const int32_t start = s->walkInt32(kWalkAltCutStartEnc);
    s->LongDigitsInForce = LongDigits::Ordinary;
    EXPECT_GE(term, 1);
    // With an encrypt start of 7 and a term of 3, for example, the undo would start at 4. Since
    // the term is at least 1, the two starts really differ.
    EXPECT_EQ(s->walkInt32(kWalkRounds1Start), start - term);
}

TEST(AltFiveCut, AStopOrAnErrorLeavesDigitsLongInForce) {
    {
        auto s = coreSession();
        FakeUi ui;
        // The stop arrives in the third pump, once the rounds are under way, so the early return
        // has to restore the long string as well as drop the text.
        ui.atPump(3, [&] {
            s->AbortOrError = true;
            s->UserStop = true;
        });
        std::mt19937 rng(19);
        Text t = randomDigits(rng, 80);
        int32_t term = 0;
        EXPECT_FALSE(encodeAltFiveCut(*s, ui, t, term));
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(s->LongDigitsInForce, LongDigits::Ordinary);
    }
    {
        // Shorter than a cut: the tail count is negative.
        auto s = coreSession();
        FakeUi ui;
        Text t;
        int32_t term = 0;
        // Every head is at least 1, so with an empty text the first cut asks for 0 - head
        // characters. The error leaves by exception, and the long string must be restored on that
        // path too.
        EXPECT_THROW(encodeAltFiveCut(*s, ui, t, term), RuntimeError);
        EXPECT_EQ(s->LongDigitsInForce, LongDigits::Ordinary);
    }
}

TEST(AltFiveCut, EveryRoundPumpsAndAStopEndsTheUndoWithTheEmptyText) {
    auto s = coreSession();
    std::mt19937 rng(20);
    const Text digits = randomDigits(rng, 50);
    FakeUi counter;
    Text t = digits;
    ASSERT_TRUE(undoAltFiveCut(*s, counter, t));
    // The loop includes its bound, hence the + 1: for 50 digits, all four bytes 0 and a start of 4
    // it would be 50 - 4 + 1 = 47 rounds, with one pump in each.
    const int64_t rounds = int64_t{len(digits)} + s->RoundBias + s->KeyOffset + s->NumberByteB +
                           s->NumberByteA - s->walkInt32(kWalkRounds1Start) + 1;
    EXPECT_EQ(static_cast<int64_t>(counter.pumpCount()), rounds);

    FakeUi stopUi;
    // The stop falls in the very last round. The flag must still be tested after that round, and
    // the text is dropped even though no further round would have followed. AbortOrError alone is
    // enough to stop it.
    stopUi.atPump(static_cast<uint64_t>(rounds), [&] { s->AbortOrError = true; });
    t = digits;
    EXPECT_FALSE(undoAltFiveCut(*s, stopUi, t));
    EXPECT_TRUE(t.empty());
}

TEST(TenCase, EveryDigitIsReplacedAndComesBack) {
    std::mt19937 rng(21);
    auto s = coreSession();
    // undoTenCase takes no term, so the digits have to come back whichever of these terms the
    // substitution was given.
    for (const int32_t term : {1, 2, 3, 4}) {
        for (const int n : {0, 1, 2, 37, 400}) {
            FakeUi ui;
            const Text digits = randomDigits(rng, n);
            Text t = digits;
            ASSERT_TRUE(tenCaseDigitSubst(*s, ui, t, term));
            ASSERT_EQ(len(t), len(digits));
            // One pump for each character, so the empty text succeeds without pumping.
            EXPECT_EQ(ui.pumpCount(), static_cast<uint64_t>(n));
            // The substitution writes its result back to front: "12" becomes the image of 2, then
            // the image of 1. Turning it round lines up each image with its own digit.
            const Text back = reversed(t);
            for (std::size_t i = 0; i < digits.size(); ++i) {
                EXPECT_NE(back[i], digits[i]) << "no digit stands for itself";
            }
            // undoTenCase keeps the order of the characters, so the reversal has to be undone here
            // first; without this step the digits would come back in reverse.
            t = removeDerivedKey(*s, t); // holds no key here: only reversed
            ASSERT_TRUE(undoTenCase(*s, ui, t));
            EXPECT_EQ(t, digits);
        }
    }
}

// The stage's own loop with its small numbers: every digit becomes the image
// the plan gives it (the map WalkDigitSubst1 undoes), and a character that is
// not a digit reads as 0 and becomes the image of 0.
TEST(TenCase, EachCharacterBecomesThePlannedImageOfItsDigit) {
    const auto& p = WalkDigitSubstPlan;
    const int32_t image[10] = {p.TenCaseImage0, p.TenCaseImage1, p.TenCaseImage2, p.TenCaseImage3,
                               p.TenCaseImage4, p.TenCaseImage5, p.TenCaseImage6, p.TenCaseImage7,
                               p.TenCaseImage8, p.TenCaseImage9};
    // Read from the back, the space and the x come first, so the expected text opens with the
    // image of 0 twice, goes on with the images of 9 down to 1, and ends with the image of 0
    // again.
    const Text in = u"0123456789x ";
    Text want;
    for (const char16_t c : reversed(in)) {
        const int d = c >= u'0' && c <= u'9' ? c - u'0' : 0;
        want += static_cast<char16_t>(u'0' + image[d]);
    }
    auto s = coreSession();
    FakeUi ui;
    Text t = in;
    ASSERT_TRUE(tenCaseDigitSubst(*s, ui, t, 1));
    EXPECT_EQ(t, want);
}

TEST(DerivedKey, TheInsertedKeyIsTakenOutAgain) {
    std::mt19937 rng(23);
    auto s = coreSession();
    const int32_t at = s->walkInt32(kWalkDerivedKeyOffset);
    for (const int n : {6, 7, 40, 300}) {
        FakeUi ui;
        const Text digits = randomDigits(rng, n);
        Text t = digits;
        ASSERT_TRUE(derivedKeyInsertion(*s, ui, t));
        // mid counts from 1: with an offset of 3 the key would follow three digits and start at
        // position 4.
        EXPECT_EQ(mid(t, at + 1, len(s->DerivedKey)), s->DerivedKey);
        // Removal also reverses the text, which in the full chain cancels the reversal made by
        // tenCaseDigitSubst.
        EXPECT_EQ(removeDerivedKey(*s, t), reversed(digits));
        EXPECT_FALSE(s->AbortOrError);
    }
}

// Each refused text would lose more than the key on the decrypt side (or, for
// the first, is refused as it stands): "その鍵コードは使えません。", nothing counted.
TEST(DerivedKey, ATextWhereTheKeyWouldOccurTwiceIsRefused) {
    auto s = coreSession();
    s->DerivedKey = u"11";
    const int32_t at = s->walkInt32(kWalkDerivedKeyOffset);
    const Text zeros(10, u'0');
    // The second text puts a 1 directly beside the insertion point. With an offset of 3, "001" +
    // "11" + "000..." holds "11" at positions 3 and 4. Offset 0 needs its own form, because at - 1
    // would wrap to a huge size.
    const Text refused[] = {
        zeros + u"11" + zeros, // holds the key already
        at == 0 ? u"1" + zeros : Text(static_cast<std::size_t>(at - 1), u'0') + u"1" + zeros,
    };
    for (const Text& text : refused) {
        // A refusal sets AbortOrError, so each text gets a fresh session and cannot inherit the
        // flag from the one before.
        auto run = coreSession();
        run->DerivedKey = u"11";
        FakeUi ui;
        ui.setStatus(u"暗号化中");
        Text t = text;
        EXPECT_FALSE(derivedKeyInsertion(*run, ui, t)) << len(text);
        EXPECT_TRUE(run->AbortOrError);
        EXPECT_EQ(run->WrongKeyCount, 0);
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, u"その鍵コードは使えません。");
    }
    FakeUi ui;
    Text partOnly = zeros + u"1" + zeros;
    // The lone 1 is the eleventh character. An offset of 10 or 11 would put the key right before
    // or after it and make "111", which is refused; at other offsets the key occurs once.
    if (at != 10 && at != 11) {
        EXPECT_TRUE(derivedKeyInsertion(*s, ui, partOnly));
    }
}

TEST(TenCase, AStopEndsEitherSideWithTheEmptyText) {
    auto s = coreSession();
    std::mt19937 rng(22);
    const Text digits = randomDigits(rng, 30);
    FakeUi ui;
    ui.atPump(5, [&] { s->AbortOrError = true; });
    Text t = digits;
    EXPECT_FALSE(tenCaseDigitSubst(*s, ui, t, 2));
    EXPECT_TRUE(t.empty());
    // The first call emptied the text, so it is filled again. The flag is still set from pump 5,
    // and the undo must end on it without a new stop.
    t = digits;
    EXPECT_FALSE(undoTenCase(*s, ui, t));
    EXPECT_TRUE(t.empty());
}

TEST(ShuffleShift, TheUndoRoundsGiveTheTextBack) {
    std::mt19937 rng(24);
    for (const uint8_t bias : {uint8_t{0}, uint8_t{17}, uint8_t{255}}) {
        for (const int n : {9, 10, 57, 300}) {
            auto s = coreSession();
            s->RoundBias = bias;
            s->NumberByteA = 9;
            FakeUi ui;
            const Text digits = randomDigits(rng, n);
            // Both directions run on one session, so they see the same bias and NumberByteA; 255
            // is the largest bias the byte can hold.
            Text t = digits;
            ASSERT_TRUE(shuffleShiftRounds(*s, ui, t));
            EXPECT_EQ(len(t), len(digits));
            ASSERT_TRUE(unshuffleShiftRounds(*s, ui, t));
            EXPECT_EQ(t, digits) << n;
        }
    }
}

// The rounds run as permutation powers with their pumps passed in bulk: the
// same text and the same pump points as the rounds run one by one.
TEST(ShuffleShift, IsTheRoundByRoundLoop) {
    std::mt19937 rng(26);
    for (const uint8_t bias : {uint8_t{0}, uint8_t{30}}) {
        for (const int n : {9, 40, 120}) {
            auto s = coreSession();
            s->RoundBias = bias;
            s->NumberByteA = 20;
            const Text digits = randomDigits(rng, n);
            // Each version pumps its own FakeUi, so that the two totals can be compared after both
            // have run on the same digits.
            FakeUi fastUi;
            FakeUi literalUi;
            Text t = digits;
            ASSERT_TRUE(shuffleShiftRounds(*s, fastUi, t));
            EXPECT_EQ(t, literalRounds(*s, literalUi, digits));
            EXPECT_EQ(fastUi.pumpCount(), literalUi.pumpCount());
        }
    }
}

TEST(FormattedGroup, TheGroupGoesInAndComesOutForEveryDigitText) {
    std::mt19937 rng(25);
    auto s = coreSession();
    FakeUi ui;
    for (const int n : {6, 7, 11, 50, 300}) {
        for (int i = 0; i < 20; ++i) {
            Text digits = randomDigits(rng, n);
            if (i == 0) {
                // A detour through a number would turn "000000" into "0"; the all-zero text
                // catches that at every length.
                digits = Text(static_cast<std::size_t>(n), u'0'); // leading zeros kept
            }
            const Text t = RelayInsertFormattedGroup(*s, ui, digits);
            // The group takes five characters at every length tried, so 6 digits become 11 and 300
            // become 305; the undo is not told where it stands.
            EXPECT_EQ(len(t), len(digits) + 5);
            EXPECT_EQ(RelayUndoInsertFormattedGroup(*s, ui, t), digits);
        }
    }
}

} // namespace
} // namespace korimaru::testing
