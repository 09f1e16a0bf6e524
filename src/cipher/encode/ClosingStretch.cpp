/*
 * Applies the last rearrangements of the encryption: a split that depends on a test, a shuffle,
 * the closing cuts, a reversal and a key-code transposition. encodeClosing chains them and ends at
 * the first step that reports false; the key code's length travels as a parameter, while the other
 * settings come from the session.
 */
#include "cipher/encode/ClosingStretch.h"

#include "cipher/CoreStages.h"
#include "output/KeyTransposeComposite.h"
#include "runtime/Number.h"
#include "transforms/SplitTwoStreamsRelay.h"
#include "transforms/generated/ClosingWalks.h"
#include "transforms/rounds/RoundPower.h"
#include "transforms/rounds/ShuffleRounds4.h"

namespace korimaru {

bool closingSplitTestHolds(Session& s) {
    const double limit = toInt32(s.walk(kWalkCloseSplitLimit));
    return s.walk(kWalkCloseSplitX) - (s.walk(kWalkCloseSplitY) + s.walk(kWalkCloseSplitZ)) < limit;
}

int32_t shuffleExtraRounds(const Session& s, uint8_t keyLengthByte) {
    return addInt32(addInt32(s.RoundBias, s.KeyOffset), keyLengthByte);
}

bool closingSplitAndShuffle(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte) {
    if (closingSplitTestHolds(s)) {
        text = RelaySplitTwoStreams(s, ui, text);
        if (s.stopRequested()) {
            return false;
        }
    }
    // ShuffleRounds4 takes no round count, so the sum goes through the session and has to be
    // stored before the call.
    s.ShuffleExtraRounds = shuffleExtraRounds(s, keyLengthByte);
    text = ShuffleRounds4(s, ui, text);
    return !s.stopRequested();
}

int32_t closingCutStart(Session& s) {
    return s.walkInt32(kWalkCloseStart);
}

int32_t closingCutBound(Session& s, uint8_t keyLengthByte) {
    return toInt32(s.walk(kWalkCloseD1) * s.walk(kWalkCloseD2) * s.walk(kWalkCloseESum) +
                   keyLengthByte);
}

bool closingCutRounds(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte) {
    const int32_t bound = closingCutBound(s, keyLengthByte);
    const int32_t start = closingCutStart(s);
    const TextRound round = [&](const Text& t) {
        // With both counts 2, "abcde" becomes "cdeab" here.
        const Text u = rotateCut(t, s.walkInt32(kWalkCloseRotateKeep),
                                 len(t) - int64_t{s.walkInt32(kWalkCloseRotateCut)});
        // Continuing the example with both counts 2, the leading "cd" goes reversed to the end:
        // "cdeab" becomes "eabdc".
        return reverseMoveCut(u, s.walkInt32(kWalkCloseReverseKeep),
                              len(u) - int64_t{s.walkInt32(kWalkCloseReverseCut)});
    };
    text = runRounds(s, ui, text, int64_t{bound} - start + 1, round);
    return !s.stopRequested();
}

// A key code of 7 characters gives "8"; the sum is taken in 32 bits, so 255 gives "256" and does
// not wrap to 0.
Text closingTransposeCount(uint8_t keyLengthByte) {
    return numberText(int32_t{keyLengthByte} + 1);
}

bool encodeClosing(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte) {
    if (!closingSplitAndShuffle(s, ui, text, keyLengthByte) ||
        !closingCutRounds(s, ui, text, keyLengthByte)) {
        return false;
    }
    text = KeyTransposeRounds(s, ui, reversed(text), closingTransposeCount(keyLengthByte));
    return true;
}

} // namespace korimaru
