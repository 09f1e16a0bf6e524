/*
 * Runs rounds of five moves over a text, with the moves' walks kept in one shared table.
 */
#include "transforms/rounds/WalkTransposeRounds3.h"

#include "runtime/Number.h"
#include "transforms/generated/CutAndMarkWalks.h"
#include "transforms/rounds/TailMoves.h"

namespace korimaru {

// Tails first, then cuts; entries at the same position belong to one move.
const FiveMoveWalks kWalkTransposeRounds3Moves = {
    {&kWalkRounds3Tail1, &kWalkRounds3Tail2, &kWalkRounds3Tail3, &kWalkRounds3Tail4,
     &kWalkRounds3Tail5},
    {&kWalkRounds3Cut1, &kWalkRounds3Cut2, &kWalkRounds3Cut3, &kWalkRounds3Cut4,
     &kWalkRounds3Cut5}};

Text WalkTransposeRounds3(Session& s, UiPort& ui, const Text& text) {
    // Length 100, RoundBias 5 and KeyOffset 2 give 107.
    const int32_t bound = addInt32(addInt32(len(text), s.RoundBias), s.KeyOffset);
    return runRoundsUpTo(s, ui, text, s.walkInt32(kWalkRounds3Start), bound,
                         fiveMoveRound(s, kWalkTransposeRounds3Moves));
}

} // namespace korimaru
