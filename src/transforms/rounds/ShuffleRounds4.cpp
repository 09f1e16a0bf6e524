/*
 * Shuffles a text by repeating up to four head-to-end cuts after a decoy warm-up. The number of
 * rounds comes from shuffleRounds4Count, which needs only a length and not the text. Within a
 * round each cut takes the result of the one before, and runRounds repeats the whole round.
 */
#include "transforms/rounds/ShuffleRounds4.h"

#include "runtime/Number.h"
#include "tables/DigitPools.h"
#include "transforms/generated/ClosingWalks.h"
#include "transforms/rounds/RoundCuts.h"
#include "transforms/rounds/RoundPower.h"

namespace korimaru {

int64_t shuffleRounds4Count(Session& s, int32_t length, int32_t extraRounds) {
    const int32_t bound = addInt32(length, extraRounds);
    // Both ends count: length 100 with 20 extra rounds and a start of 5 gives 116 rounds.
    return int64_t{bound} - s.walkInt32(kWalkShuffle4StartEnc) + 1;
}

Text ShuffleRounds4(Session& s, UiPort& ui, const Text& text) {
    // The warm-up comes before the count is known, so it runs even when there is no round to make.
    decoyWarmUp(s, ui);
    const int64_t rounds = shuffleRounds4Count(s, len(text), s.ShuffleExtraRounds);
    const TextRound round = [&](const Text& t) {
        Text u = t;
        if (s.walk(kWalkShuffle4Gate) > 0) {
            u = headToEnd(u, s.walkInt32(kWalkShuffle4Drop1), s.walkInt32(kWalkShuffle4Take1),
                          true);
        }
        u = headToEnd(u, s.walkInt32(kWalkShuffle4Drop2), s.walkInt32(kWalkShuffle4Take2), false);
        u = headToEnd(u, s.walkInt32(kWalkShuffle4Drop3), s.walkInt32(kWalkShuffle4Take3), true);
        return headToEnd(u, s.walkInt32(kWalkShuffle4Drop4), s.walkInt32(kWalkShuffle4Take4),
                         false);
    };
    return runRounds(s, ui, text, rounds, round);
}

} // namespace korimaru
