/*
 * Undoes a five-cut stretch by repeating the five moves listed in one table of walks. The function
 * itself only sums the last round number from the text, the session and its argument;
 * fiveMoveRound makes the round and runRoundsUpTo repeats it.
 */
#include "transforms/rounds/WalkTransposeRounds1.h"

#include "runtime/Number.h"
#include "transforms/generated/AltFiveCutWalks.h"
#include "transforms/rounds/TailMoves.h"

namespace korimaru {

namespace {

const FiveMoveWalks kMoves = {{&kWalkRounds1Tail1, &kWalkRounds1Tail2, &kWalkRounds1Tail3,
                               &kWalkRounds1Tail4, &kWalkRounds1Tail5},
                              {&kWalkRounds1Cut1, &kWalkRounds1Cut2, &kWalkRounds1Cut3,
                               &kWalkRounds1Cut4, &kWalkRounds1Cut5}};

} // namespace

Text WalkTransposeRounds1(Session& s, UiPort& ui, const Text& text, uint8_t extraRounds) {
    int32_t bound = addInt32(len(text), s.RoundBias);
    bound = addInt32(bound, s.KeyOffset);
    bound = addInt32(bound, extraRounds);
    bound = addInt32(bound, s.NumberByteB);
    bound = addInt32(bound, s.NumberByteA);
    // A start below 1 adds rounds: start -2 and bound 10 give 13.
    return runRoundsUpTo(s, ui, text, s.walkInt32(kWalkRounds1Start), bound,
                         fiveMoveRound(s, kMoves));
}

} // namespace korimaru
