#pragma once

// WalkTransposeArgs1 and WalkTransposeArgs2, the decrypt side of the encrypt
// core's second and third five-cut loops of its cut-and-mark stretch
// (FiveCutRounds2 and FiveCutRounds3). Twins: from a first round number
// |walk digit - constant| up to the text's length + RoundBias + KeyOffset +
// `count` + `byte2` + `byte1` (32-bit sums, in that order), each round makes
// five moves (transforms/rounds/TailMoves.h): rotation, un-reversing move,
// rotation, un-reversing move, rotation. They differ only in their walks.
//
// The decrypt core passes (KeyLengthByte, 0, 0). FiveCutRounds2's bound also
// holds SwitchDigit, so WalkTransposeArgs1 starts that much lower; its gated
// cuts always run (their gates are SwitchDigit itself), so its moves 3 and 5
// always have a cut to undo.
//
// With the generated constants (CutAndMarkWalks.h) r = d in every move: each
// round is a fixed rearrangement, run as the permutation's power, with every
// round's pump and stop test. A stop gives the empty text. Nothing is
// trapped: a text shorter than a move, or a bound past 32 bits, raises.

#include "runtime/Session.h"
#include "runtime/UiPort.h"
#include "transforms/rounds/TailMoves.h"

#include <cstdint>

namespace korimaru {

Text WalkTransposeArgs1(Session& s, UiPort& ui, const Text& text, uint8_t byte1, int32_t count,
                        uint8_t byte2);
Text WalkTransposeArgs2(Session& s, UiPort& ui, const Text& text, uint8_t byte1, int32_t count,
                        uint8_t byte2);

// The twins' five moves' walks.
extern const FiveMoveWalks kWalkTransposeArgs1Moves;
extern const FiveMoveWalks kWalkTransposeArgs2Moves;

} // namespace korimaru
