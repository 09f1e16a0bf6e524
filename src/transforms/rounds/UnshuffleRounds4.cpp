/*
 * Undoes the four-cut shuffle by repeating up to four tail-to-front moves. The bound is summed
 * from the text's length, two session values and the arguments, and runRoundsUpTo turns it and the
 * start into a number of rounds. The moves take their counts from two parallel tables, where index
 * m of both belongs to the same move.
 */
#include "transforms/rounds/UnshuffleRounds4.h"

#include "runtime/Number.h"
#include "transforms/generated/ClosingWalks.h"
#include "transforms/rounds/TailMoves.h"

#include <array>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 4> kTails = {&kWalkUnshuffle4Tail1, &kWalkUnshuffle4Tail2,
                                              &kWalkUnshuffle4Tail3, &kWalkUnshuffle4Tail4};
const std::array<const WalkDef*, 4> kCuts = {&kWalkUnshuffle4Cut1, &kWalkUnshuffle4Cut2,
                                             &kWalkUnshuffle4Cut3, &kWalkUnshuffle4Cut4};

} // namespace

Text UnshuffleRounds4(Session& s, UiPort& ui, const Text& text, int32_t count, uint8_t byte1,
                      uint8_t byte2) {
    int32_t bound = addInt32(len(text), s.RoundBias);
    bound = addInt32(bound, s.KeyOffset);
    bound = addInt32(bound, count);
    bound = addInt32(bound, byte1);
    bound = addInt32(bound, byte2);
    const int32_t start = s.walkInt32(kWalkUnshuffle4Start);
    const TextRound round = [&](const Text& t) {
        Text u = t;
        for (std::size_t m = 0; m < kTails.size(); ++m) {
            // Only the first move is gated. A gate of 3 lets it run for counts up to 2 and skips
            // it from 3 on.
            if (m == 0 && !(s.walk(kWalkUnshuffle4Gate) > count)) {
                continue;
            }
            // Indexes 1 and 3 reverse: they are the moves that answer cuts 3 and 1 of
            // ShuffleRounds4, the two that reverse there.
            u = tailToFront(u, s.walkInt32(*kTails[m]), s.walkInt32(*kCuts[m]), m % 2 == 1);
        }
        return u;
    };
    return runRoundsUpTo(s, ui, text, start, bound, round);
}

} // namespace korimaru
