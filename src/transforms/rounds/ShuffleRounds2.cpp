/*
 * Transposes a text by repeating a rotation cut followed by a reverse-move cut. Walks and the
 * text's length fix the first and last round numbers before any round is made, while the cut
 * counts are read inside the round. runRounds then does the repeating, the pumps and the stop
 * tests.
 */
#include "transforms/rounds/ShuffleRounds2.h"

#include "runtime/Number.h"
#include "transforms/generated/ShuffleRounds2Walks.h"
#include "transforms/rounds/RoundPower.h"

namespace korimaru {

Text ShuffleRounds2(Session& s, UiPort& ui, const Text& text, uint8_t extraRounds) {
    const double offset = s.walk(kWalkShuffle2BoundOffset);
    const double p = checkFinite((s.walk(kWalkShuffle2P1) + s.walk(kWalkShuffle2P2)) *
                                 (s.walk(kWalkShuffle2P3) * s.walk(kWalkShuffle2P4)));
    const int32_t bound = toInt32(checkFinite(p + addInt32(len(text), extraRounds) + offset));
    const int32_t start = s.walkInt32(kWalkShuffle2Start);
    // Both ends count, so bound 12 and start 3 give 10 rounds. Widening first keeps the difference
    // from overflowing 32 bits.
    const int64_t rounds = static_cast<int64_t>(bound) - start + 1;
    const TextRound round = [&](const Text& t) {
        const int32_t rotateDrop = s.walkInt32(kWalkShuffle2RotateDrop);
        const int32_t rotateTake = s.walkInt32(kWalkShuffle2RotateTake);
        Text u = right(t, subInt32(len(t), rotateDrop)) + left(t, rotateTake);
        const int32_t reverseDrop = s.walkInt32(kWalkShuffle2ReverseDrop);
        const int32_t reverseTake = s.walkInt32(kWalkShuffle2ReverseTake);
        // This cut works on the rotated text u, so the order matters: ABCDE with counts 1 and 2
        // becomes BCDEA, then DEACB.
        return right(u, subInt32(len(u), reverseDrop)) + reversed(left(u, reverseTake));
    };
    return runRounds(s, ui, text, rounds, round);
}

} // namespace korimaru
