// The opening stretch of the cores, step by step: at every strength the
// number, the order and the alphabets of the code-alphabet passes, written
// out as the composition of the stages the stretch calls, against what the
// cores' stretch makes of the same text.

#include "cipher/CoreStages.h"
#include "cipher/decode/ExpandMarkedRuns.h"
#include "cipher/decode/OpeningUndo.h"
#include "cipher/encode/OpeningPipeline.h"
#include "cipher/encode/RunLengthEncode.h"
#include "codes/CodeAlphabets.h"
#include "output/KeyTranspose2Relay.h"
#include "output/KeyTransposeComposite.h"
#include "output/KeyTransposeRelays.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"
#include "transforms/MergeTwoStreamsRelay.h"
#include "transforms/SplitTwoStreamsRelay.h"
#include "transforms/digits/DigitSubstRelays.h"
#include "transforms/numbers/CharNumberRelays.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace korimaru::testing {
namespace {

using Stages = std::vector<CoreStage>;

// Feeds each stage's result to the next, left to right, so the order in the list is the order of
// work. An empty list gives the text back unchanged. Every stage gets the same session and UI, so
// whatever one leaves there the next one sees.
Text composed(Session& s, UiPort& ui, Text t, const Stages& stages) {
    for (const CoreStage stage : stages) {
        t = stage(s, ui, t);
    }
    return t;
}

// Joins two lists, the left one running first. The left list is taken by value, so adding to it
// leaves the named constants below untouched and they can be reused in every sum.
Stages operator+(Stages a, const Stages& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Encrypt: marked-run coding and three key-code transpositions; the passes
// of the strength; the common tail, with the alphabet D pass from strength 2.
const Stages kOpening = {RelayRunLengthEncode, RelayKeyTransposeMix2, RelayKeyTranspose1,
                         KeyTransposeMix1};
const Stages kPassA = {RelayCharsToNumbers,  reverseStage,       RelaySubstituteDigits,
                       RelaySplitTwoStreams, RelayKeyTranspose2, DigitsToTextA};
// Unlike pass A, this substitutes the digits before reversing them.
const Stages kPassB = {RelayCharsToNumbers,  RelaySubstituteDigits, reverseStage,
                       RelaySplitTwoStreams, RelayKeyTranspose2,    DigitsToTextB};
// Here the substitution comes after the split, so it works on the rearranged digits.
const Stages kPassC = {RelayCharsToNumbers,   reverseStage,       RelaySplitTwoStreams,
                       RelaySubstituteDigits, RelayKeyTranspose2, DigitsToTextC};
const Stages kCommonTail = {reverseStage,        RelaySplitTwoStreams, reverseStage,
                            RelayCharsToNumbers, KeyTransposeMix1,     RelayKeyTranspose1};
const Stages kPassD = {RelaySubstituteDigits, DigitsToTextD, RelayCharsToNumbers};

// Later passes work on the text the earlier ones made: strength 3 runs 4 + 6 + 6 + 6 + 3 = 25
// stages. Strengths 0, 1 and 5 fall to the default, which has no alphabet pass and runs 4 + 6 =
// 10.
Stages encryptStages(int strength) {
    switch (strength) {
    case 2:
        return kOpening + kPassA + kCommonTail + kPassD;
    case 3:
        return kOpening + kPassA + kPassB + kCommonTail + kPassD;
    case 4:
        return kOpening + kPassA + kPassB + kPassC + kCommonTail + kPassD;
    default:
        return kOpening + kCommonTail;
    }
}

// Decrypt: the alphabet D pass undone from strength 2; the common tail
// undone; the passes undone in the reverse order, their middle steps in the
// order each strength gives; the opening undone, then the run expansion.
const Stages kUndoPassD = {RelayNumbersToChars, TextToDigitsD, RelayUnsubstituteDigits};
const Stages kUndoCommonTail = {RelayKeyUntranspose1, KeyUntransposeMix1,   RelayNumbersToChars,
                                reverseStage,         RelayMergeTwoStreams, reverseStage};
// The exact mirror of pass A, last step first.
const Stages kUndoPassA2 = {TextToDigitsA,           RelayKeyUntranspose2, RelayMergeTwoStreams,
                            RelayUnsubstituteDigits, reverseStage,         RelayNumbersToChars};
// Not the mirror of pass A: the reversal is undone before the substitution. This restores the text
// only if those two steps can change places without changing the result, which the round trip in
// the test demands.
const Stages kUndoPassA3 = {TextToDigitsA, RelayKeyUntranspose2,    RelayMergeTwoStreams,
                            reverseStage,  RelayUnsubstituteDigits, RelayNumbersToChars};
// Here the substitution is undone even before the two streams are merged, again out of mirror
// order.
const Stages kUndoPassA4 = {TextToDigitsA,        RelayKeyUntranspose2, RelayUnsubstituteDigits,
                            RelayMergeTwoStreams, reverseStage,         RelayNumbersToChars};
// Swaps the last two middle steps of pass B's mirror; the list for strength 4 below is the exact
// mirror.
const Stages kUndoPassB3 = {TextToDigitsB,           RelayKeyUntranspose2, RelayMergeTwoStreams,
                            RelayUnsubstituteDigits, reverseStage,         RelayNumbersToChars};
const Stages kUndoPassB4 = {TextToDigitsB, RelayKeyUntranspose2,    RelayMergeTwoStreams,
                            reverseStage,  RelayUnsubstituteDigits, RelayNumbersToChars};
// The mirror of pass C would undo the substitution before the merge; here it follows the merge.
const Stages kUndoPassC = {TextToDigitsC,           RelayKeyUntranspose2, RelayMergeTwoStreams,
                           RelayUnsubstituteDigits, reverseStage,         RelayNumbersToChars};
const Stages kUndoOpening = {KeyUntransposeMix1, RelayKeyUntranspose1, RelayKeyUntransposeMix2,
                             ExpandMarkedRuns};

// The pass run last is undone first: strength 4 encrypts with A, B, C and D, so this takes D, the
// common tail, C, B and A. The cases must match those of encryptStages, or the round trip fails.
Stages decryptStages(int strength) {
    switch (strength) {
    case 2:
        return kUndoPassD + kUndoCommonTail + kUndoPassA2 + kUndoOpening;
    case 3:
        return kUndoPassD + kUndoCommonTail + kUndoPassB3 + kUndoPassA3 + kUndoOpening;
    case 4:
        return kUndoPassD + kUndoCommonTail + kUndoPassC + kUndoPassB4 + kUndoPassA4 + kUndoOpening;
    default:
        return kUndoCommonTail + kUndoOpening;
    }
}

// Each pool character is a single UTF-16 unit, so picking by index never cuts a character in half.
// The pool mixes full-width and half-width forms, and a character may follow itself, which can
// give the run coding something to do.
Text randomPlain(std::mt19937& rng, int n) {
    static const Text pool = u"あいうえお漢字鍵ABCxyz019０１ｱｲ!? 、。";
    Text t;
    for (int i = 0; i < n; ++i) {
        t += pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
    }
    return t;
}

TEST(AlphabetPasses, EachStrengthRunsItsPassesInTheirOrder) {
    // The fixed seed repeats the same texts on each run with the same library; the generator goes
    // on across strengths, so each strength gets its own 12 texts.
    std::mt19937 rng(11);
    for (int strength = 0; strength <= 5; ++strength) {
        // One session serves all 12 texts of a strength, so state left over from one text would
        // show up in the next.
        auto s = coreSession(CoreKey, static_cast<uint8_t>(strength));
        FakeUi ui;
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(::testing::Message() << "strength " << strength << " text " << i);
            const Text plain = randomPlain(rng, std::uniform_int_distribution<int>(7, 40)(rng));
            const Text expected = composed(*s, ui, plain, encryptStages(strength));
            Text encoded = plain;
            ASSERT_TRUE(encodeOpening(*s, ui, encoded));
            // Comparing the encoded text itself matters: a round trip alone would still succeed if
            // both directions had the same passes in the same wrong order.
            ASSERT_EQ(encoded, expected);
            Text decoded = encoded;
            ASSERT_TRUE(decodeOpening(*s, ui, decoded));
            // Both sides start from the same encoded text; decodeOpening worked on its own copy.
            ASSERT_EQ(decoded, composed(*s, ui, encoded, decryptStages(strength)));
            ASSERT_EQ(decoded, plain);
        }
    }
}

} // namespace
} // namespace korimaru::testing
