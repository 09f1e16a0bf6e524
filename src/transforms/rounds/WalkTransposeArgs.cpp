/*
 * Runs two transpositions that share one body and differ only in the start walk and the table of
 * move walks handed to it. The shared helper sums the bound, builds the round with fiveMoveRound
 * and leaves the repeating to runRoundsUpTo.
 */
#include "transforms/rounds/WalkTransposeArgs.h"

#include "runtime/Number.h"
#include "transforms/generated/CutAndMarkWalks.h"
#include "transforms/rounds/TailMoves.h"

namespace korimaru {

// Entry m of the first list pairs with entry m of the second, so both must keep the same order.
// The extern declaration in the header gives these constants external linkage; without it a const
// at namespace scope would be local to its source file.
const FiveMoveWalks kWalkTransposeArgs1Moves = {
    {&kWalkArgs1Tail1, &kWalkArgs1Tail2, &kWalkArgs1Tail3, &kWalkArgs1Tail4, &kWalkArgs1Tail5},
    {&kWalkArgs1Cut1, &kWalkArgs1Cut2, &kWalkArgs1Cut3, &kWalkArgs1Cut4, &kWalkArgs1Cut5}};
const FiveMoveWalks kWalkTransposeArgs2Moves = {
    {&kWalkArgs2Tail1, &kWalkArgs2Tail2, &kWalkArgs2Tail3, &kWalkArgs2Tail4, &kWalkArgs2Tail5},
    {&kWalkArgs2Cut1, &kWalkArgs2Cut2, &kWalkArgs2Cut3, &kWalkArgs2Cut4, &kWalkArgs2Cut5}};

namespace {

Text walkTransposeArgs(Session& s, UiPort& ui, const Text& text, uint8_t byte1, int32_t count,
                       uint8_t byte2, const WalkDef& start, const FiveMoveWalks& moves) {
    // The sum is built in 32-bit steps, so a partial sum can go out of range even when the total
    // would fit: 2147483647 + 1 - 1 already fails at its first addition.
    int32_t bound = addInt32(len(text), s.RoundBias);
    bound = addInt32(bound, s.KeyOffset);
    bound = addInt32(bound, count);
    bound = addInt32(bound, byte2);
    bound = addInt32(bound, byte1);
    return runRoundsUpTo(s, ui, text, s.walkInt32(start), bound, fiveMoveRound(s, moves));
}

} // namespace

Text WalkTransposeArgs1(Session& s, UiPort& ui, const Text& text, uint8_t byte1, int32_t count,
                        uint8_t byte2) {
    return walkTransposeArgs(s, ui, text, byte1, count, byte2, kWalkArgs1Start,
                             kWalkTransposeArgs1Moves);
}

Text WalkTransposeArgs2(Session& s, UiPort& ui, const Text& text, uint8_t byte1, int32_t count,
                        uint8_t byte2) {
    return walkTransposeArgs(s, ui, text, byte1, count, byte2, kWalkArgs2Start,
                             kWalkTransposeArgs2Moves);
}

} // namespace korimaru
