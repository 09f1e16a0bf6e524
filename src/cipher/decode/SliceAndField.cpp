/*
 * Peels the outer layers off the text and tests whether the key code fits. The marker field goes
 * first, then a transposition and the two-move rounds are undone, and only then do the key slice
 * and integrity digits stand where checkKeySlice looks for them, so the order is fixed. A stop and
 * a refusal both come back as false; a refusal also sets AbortOrError.
 */
#include "cipher/decode/SliceAndField.h"

#include "cipher/CoreFrame.h"
#include "cipher/decode/StripWalkMarker.h"
#include "cipher/encode/SliceAndField.h"
#include "cipher/generated/CoreOpeningWalks.h"
#include "output/KeyTranspose.h"
#include "output/KeyTransposeRelays.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"

#include <vector>

namespace korimaru {

namespace {

void sliceRefusal(Session& s, UiPort& ui) {
    ui.setStatus(u"");
    if (s.DecryptAttempt == 0) {
        // Counted before the boxes are shown, so a count of 4 becomes 5 here and this same refusal
        // already shows the second box.
        s.WrongKeyCount = addByte(s.WrongKeyCount, 1);
        notify(s, ui, u"データが正しくない、もしくは鍵コードが違います。", MessageIcon::Warning);
        if (s.WrongKeyCount >= 5) {
            notify(s, ui, u"5回以上鍵コードを間違えると一旦終了しないと使用できません。",
                   MessageIcon::Warning);
        }
    }
    s.AbortOrError = true;
}

// The undo rounds' count, read inside their stretch.
int64_t undoRoundCount(Session& s, int32_t length) {
    const int32_t bound = addInt32(addInt32(length, s.RoundBias),
                                   addInt32(s.walkInt32(kWalkTwoMoveBoundDec), s.KeyChecksumValue));
    return twoMoveRoundCount(s.walkInt32(kWalkTwoMoveStartDec), bound);
}

} // namespace

int64_t undoTwoMoveRoundsFor(Session& s, int32_t length) {
    const AltTableStretch stretch(s);
    return undoRoundCount(s, length);
}

bool undoTwoMoveRounds(Session& s, UiPort& ui, Text& text) {
    const AltTableStretch stretch(s);
    // Taken once, before the rounds: they only move characters, so the length it depends on stays
    // the same.
    const int64_t rounds = undoRoundCount(s, len(text));
    if (rounds < 1) {
        return true;
    }
    // Each round: the last d2 characters to the front; then the last d1,
    // reversed, to the front.
    const std::vector<Move> round = {
        {MoveKind::RotateBack, twoMoveCut(s, kWalkTwoMoveCut2Dec, kWalkTwoMoveKeep2Dec)},
        {MoveKind::HeadBack, twoMoveCut(s, kWalkTwoMoveCut1Dec, kWalkTwoMoveKeep1Dec)}};
    // With d2 = 2 and d1 = 3, one round turns abcdef into efabcd and then, with bcd reversed to
    // the front, into dcbefa.
    text = runKeyTransposeMember(s, ui, text, {round, rounds, 1});
    // The loop tests the flags after every round, the last one included, and
    // a flag once set stays set.
    return !s.stopRequested();
}

bool checkKeySlice(Session& s, UiPort& ui, Text& text) {
    // Positions count from 1. With a start offset of 1, KeyOffset 3 and a slice of 3 in a text of
    // 20, the slice is at 4 to 6 and the six digits at 7 to 12; the rest is the first 3 characters
    // plus the last 8.
    const int64_t at = int64_t{s.walkInt32(kWalkSliceStartOffset)} + s.KeyOffset;
    const int64_t sliceLength = len(s.KeySlice);
    if (reversed(mid(text, at, s.KeyOffset)) != s.KeySlice) {
        sliceRefusal(s, ui);
        return false;
    }
    const Text stored = mid(text, at + sliceLength, kIntegrityDigits);
    const Text rest = left(text, s.KeyOffset) +
                      right(text, len(text) - (sliceLength + s.KeyOffset + kIntegrityDigits));
    if (stored != integrityDigits(s, rest)) {
        // A damaged ciphertext: refused as a wrong key code is.
        sliceRefusal(s, ui);
        return false;
    }
    // Reversed only now, because the integrity digits are computed over the rest in its stored
    // order.
    text = reversed(rest);
    if (modInt32(len(text), s.walkInt32(kWalkLengthDivisor)) != s.walkInt32(kWalkLengthRemainder)) {
        coreRefusal(s, ui, u"データが正しくない、または鍵コードが違います。",
                    s.walkInt32(kWalkLengthRefusalStep));
        return false;
    }
    return true;
}

bool decodeSliceAndField(Session& s, UiPort& ui, Text& text) {
    text = RelayStripWalkMarker(s, ui, text);
    text = RelayKeyUntranspose1(s, ui, text);
    if (s.stopRequested()) {
        return false;
    }
    return undoTwoMoveRounds(s, ui, text) && checkKeySlice(s, ui, text);
}

} // namespace korimaru
