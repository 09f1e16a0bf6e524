/*
 * Adds key material to the text in two places and rearranges it in between. The key slice and
 * integrity digits go in first, two-move rounds and a transposition spread them through the text,
 * and a field from PoolDigits goes in last. The round count comes from the text already lengthened
 * by the slice, and the first digit of the transposed text picks the field, so the steps cannot be
 * swapped.
 */
#include "cipher/encode/SliceAndField.h"

#include "cipher/CoreFrame.h"
#include "cipher/generated/CoreOpeningWalks.h"
#include "output/KeyTranspose.h"
#include "output/KeyTransposeRelays.h"
#include "runtime/Check.h"
#include "runtime/Number.h"

#include <array>
#include <vector>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 10> kCaseWalks = {
    &kWalkFieldCaseEnc1, &kWalkFieldCaseEnc2, &kWalkFieldCaseEnc3, &kWalkFieldCaseEnc4,
    &kWalkFieldCaseEnc5, &kWalkFieldCaseEnc6, &kWalkFieldCaseEnc7, &kWalkFieldCaseEnc8,
    &kWalkFieldCaseEnc9, &kWalkFieldCaseEnc10};
// Paired with kCaseWalks by index: entry k is the pool start for the digit in entry k there, so
// both lists must keep the same order.
const std::array<const WalkDef*, 10> kStartWalks = {
    &kWalkFieldStartEnc1, &kWalkFieldStartEnc2, &kWalkFieldStartEnc3, &kWalkFieldStartEnc4,
    &kWalkFieldStartEnc5, &kWalkFieldStartEnc6, &kWalkFieldStartEnc7, &kWalkFieldStartEnc8,
    &kWalkFieldStartEnc9, &kWalkFieldStartEnc10};

} // namespace

int32_t twoMoveCut(Session& s, const WalkDef& cut, const WalkDef& keep) {
    const int32_t n = s.walkInt32(cut);
    KORIMARU_CHECK(n == s.walkInt32(keep), "a two-move cut changes the length of the text");
    return n;
}

// Both ends count: start 3 and bound 10 give 8 rounds. The 64-bit subtraction keeps a wide span
// from overflowing.
int64_t twoMoveRoundCount(int32_t start, int32_t bound) {
    return start > bound ? 0 : int64_t{bound} - start + 1;
}

int64_t twoMoveRoundsFor(Session& s, int32_t length) {
    const int32_t bound = addInt32(addInt32(length, s.RoundBias),
                                   addInt32(s.walkInt32(kWalkTwoMoveBoundEnc), s.KeyChecksumValue));
    return twoMoveRoundCount(s.walkInt32(kWalkTwoMoveStartEnc), bound);
}

// With text "12345", KeyOffset 2 and KeySlice "78", the reversed text "54321" becomes "54", "87",
// the integrity digits, "321". The digits are computed before anything is inserted.
Text insertKeySlice(const Session& s, const Text& text) {
    const Text t = reversed(text);
    return left(t, s.KeyOffset) + reversed(s.KeySlice) + integrityDigits(s, t) +
           right(t, len(t) - int64_t{s.KeyOffset});
}

bool twoMoveRounds(Session& s, UiPort& ui, Text& text) {
    const int64_t rounds = twoMoveRoundsFor(s, len(text));
    if (rounds < 1) {
        return true;
    }
    // Each round: the first c1 characters, reversed, to the end; then the
    // first c2 to the end.
    const std::vector<Move> round = {
        {MoveKind::Head, twoMoveCut(s, kWalkTwoMoveCut1Enc, kWalkTwoMoveKeep1Enc)},
        {MoveKind::Rotate, twoMoveCut(s, kWalkTwoMoveCut2Enc, kWalkTwoMoveKeep2Enc)}};
    // With cuts 2 and 1, one round turns "12345" into "34521", then "45213".
    text = runKeyTransposeMember(s, ui, text, {round, rounds, 1});
    // The loop tests the flags after every round, the last one included, and
    // a flag once set stays set.
    return !s.stopRequested();
}

Text insertLeadingField(Session& s, const Text& text) {
    const int32_t width = s.walkInt32(kWalkFieldWidthEnc);
    const Text field = left(text, width);
    KORIMARU_CHECK(width == 1 && len(field) == 1 && field[0] >= u'0' && field[0] <= u'9',
                   "the leading field is one digit");
    // Stays 0 when no case matches, which the check after the loop catches.
    int32_t start = 0;
    for (std::size_t k = 0; k < kCaseWalks.size(); ++k) {
        if (numberText(s.walkInt32(*kCaseWalks[k])) == field) {
            start = s.walkInt32(*kStartWalks[k]);
            break;
        }
    }
    KORIMARU_CHECK(start >= 1, "every leading digit selects a field");
    const Text pool = mid(s.PoolDigits, start, s.walkInt32(kWalkFieldLengthEnc));
    const int64_t head = int64_t{s.KeyOffset} + s.walkInt32(kWalkFieldOffset1Enc);
    const int64_t tail = len(text) - (int64_t{s.KeyOffset} + s.walkInt32(kWalkFieldOffset2Enc));
    // With equal offsets no character is lost: KeyOffset 3 and offsets of 1 put the pool digits
    // behind the fourth character.
    return left(text, head) + pool + right(text, tail);
}

bool encodeSliceAndField(Session& s, UiPort& ui, Text& text) {
    text = insertKeySlice(s, text);
    if (!twoMoveRounds(s, ui, text)) {
        return false;
    }
    text = RelayKeyTranspose1(s, ui, text);
    // The transposition returns only a text, so a stop shows in the session alone. It is tested
    // here because insertLeadingField insists on a leading digit.
    if (s.stopRequested()) {
        return false;
    }
    text = insertLeadingField(s, text);
    return true;
}

} // namespace korimaru
