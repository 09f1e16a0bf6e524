/*
 * Boils a key string down to two session bytes, one from a window of the string and one from a
 * window of its reversal. Each window becomes a sum of overlapping digit runs, and the sum's
 * decimal length then decides how it is folded into a byte. The parameter phase of the setup
 * zeroes both bytes before the call and raises when the result is not 0, so a partial result is
 * not used there.
 */
#include "key/KeyParams.h"

#include "key/generated/KeySetupWalks.h"
#include "runtime/Number.h"

namespace korimaru {

namespace {

// The walks of one reduction (5.110's sets A and B).
struct Reduction {
    const WalkDef& wholeLength;
    const WalkDef& endsLength;
    const WalkDef& endsHead;
    const WalkDef& endsTail;
    // The trim bounds are compared with a count of characters, not with the value itself.
    const WalkDef& endsTrimBound;
    const WalkDef& endsTrimKeep;
    const WalkDef& piecesHead;
    const WalkDef& piecesTail;
    const WalkDef& piecesMiddleStart;
    const WalkDef* piecesMiddleLength; // null: one character (set A)
    const WalkDef& piecesTrimBound;
    const WalkDef& piecesTrimKeep;
};

const Reduction kSetA = {kWalkReduceAWholeLength,       kWalkReduceAEndsLength,
                         kWalkReduceAEndsHead,          kWalkReduceAEndsTail,
                         kWalkReduceAEndsTrimBound,     kWalkReduceAEndsTrimKeep,
                         kWalkReduceAPiecesHead,        kWalkReduceAPiecesTail,
                         kWalkReduceAPiecesMiddleStart, nullptr,
                         kWalkReduceAPiecesTrimBound,   kWalkReduceAPiecesTrimKeep};
const Reduction kSetB = {kWalkReduceBWholeLength,       kWalkReduceBEndsLength,
                         kWalkReduceBEndsHead,          kWalkReduceBEndsTail,
                         kWalkReduceBEndsTrimBound,     kWalkReduceBEndsTrimKeep,
                         kWalkReduceBPiecesHead,        kWalkReduceBPiecesTail,
                         kWalkReduceBPiecesMiddleStart, &kWalkReduceBPiecesMiddleLength,
                         kWalkReduceBPiecesTrimBound,   kWalkReduceBPiecesTrimKeep};

// The runs of a window from `start` on, each up to `span` characters, added.
int32_t sumRuns(Session& s, UiPort& ui, const Text& window, const WalkDef& start,
                const WalkDef& span) {
    const int32_t n = len(window);
    int32_t sum = 0;
    // The runs overlap and shorten at the window's end: 1234 from position 1 with a span of 2 adds
    // 12 + 23 + 34 + 4 = 73. An empty window gives 0.
    for (int32_t i = s.walkInt32(start); i <= n; i = addInt32(i, 1)) {
        ui.pumpMessages();
        sum = toInt32(checkFinite(sum + readNumber(mid(window, i, toInt32(s.walk(span))))));
    }
    return sum;
}

// The value when its decimal text is longer than the bound: its last digits.
int16_t trimmed(Session& s, int16_t value, const WalkDef& bound, const WalkDef& keep) {
    const Text t = numberText(value);
    if (static_cast<double>(len(t)) > s.walk(bound)) {
        // Zeros at the front of the kept digits vanish: keeping two digits of 105 gives 5.
        return toInt16(readNumber(right(t, s.walkInt32(keep))));
    }
    return value;
}

uint8_t reduce(Session& s, int32_t sum, const Reduction& r) {
    const Text sumText = numberText(sum);
    const double length = static_cast<double>(len(sumText));
    int16_t value = 0;
    // This case is not trimmed, so the length it accepts must be short enough for the sum to pass
    // toByte below.
    if (length == s.walk(r.wholeLength)) {
        value = toInt16(readNumber(sumText));
    } else if (length == s.walk(r.endsLength)) {
        // With a head of 1 and a tail of 2, for example, 385 gives 3 + 85 = 88.
        value = toInt16(readNumber(left(sumText, s.walkInt32(r.endsHead))) +
                        readNumber(right(sumText, s.walkInt32(r.endsTail))));
        value = trimmed(s, value, r.endsTrimBound, r.endsTrimKeep);
    } else {
        // This branch takes every remaining length, shorter ones included. With a head of 2, one
        // middle character at 3 and a tail of 2, 12345 gives 12 + 3 + 45 = 60.
        const int32_t middleLength = r.piecesMiddleLength ? s.walkInt32(*r.piecesMiddleLength) : 1;
        value = toInt16(readNumber(left(sumText, s.walkInt32(r.piecesHead))) +
                        readNumber(mid(sumText, s.walkInt32(r.piecesMiddleStart), middleLength)) +
                        readNumber(right(sumText, s.walkInt32(r.piecesTail))));
        value = trimmed(s, value, r.piecesTrimBound, r.piecesTrimKeep);
    }
    return toByte(static_cast<double>(value));
}

} // namespace

uint8_t KeyParams(Session& s, UiPort& ui, const Text& keyString) {
    try {
        const Text k = keyString;
        const Text r = reversed(k);
        const Text forward =
            mid(k, s.walkInt32(kWalkForwardCutStart),
                toInt32(s.walk(kWalkForwardCutFactorA) * s.walk(kWalkForwardCutFactorB)));
        // Positions here count from the string's end: a start of 1 and a length of 3 cut 876 from
        // 12345678.
        const Text backward =
            mid(r, s.walkInt32(kWalkReverseCutStart), s.walkInt32(kWalkReverseCutLength));
        const int32_t forwardSum = sumRuns(s, ui, forward, kWalkForwardStart, kWalkForwardSpan);
        const int32_t reverseSum = sumRuns(s, ui, backward, kWalkReverseStart, kWalkReverseSpan);
        // Both sums are complete before either byte is written, so an error while summing leaves
        // both bytes as they were; one in the second reduction leaves only ParamByteA new.
        s.ParamByteA = reduce(s, forwardSum, kSetA);
        s.ParamByteB = reduce(s, reverseSum, kSetB);
        return 0;
    } catch (const RuntimeError&) {
        return 1;
    }
}

} // namespace korimaru
