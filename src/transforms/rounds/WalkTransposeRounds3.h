#pragma once

// WalkTransposeRounds3, the decrypt side of the encrypt core's first five-cut
// loop of its cut-and-mark stretch (FiveCutRounds1): from a first round
// number |walk digit - constant| up to the text's length + RoundBias +
// KeyOffset, each round makes five moves (transforms/rounds/TailMoves.h):
// rotation, un-reversing move, rotation, un-reversing move, rotation.
//
// With the generated constants (CutAndMarkWalks.h) r = d in every move and
// move m uses the digits of the loop's cut 6 - m: each round is a fixed
// rearrangement, run as the permutation's power, with every round's pump and
// stop test.
//
// A stop gives the empty text. Nothing is trapped: a text shorter than a move
// raises InvalidArgument. The decrypt core reaches it through
// RelayWalkTransposeRounds3 (WalkTransposeRounds3Relay.h).

#include "runtime/Session.h"
#include "runtime/UiPort.h"
#include "transforms/rounds/TailMoves.h"

namespace korimaru {

Text WalkTransposeRounds3(Session& s, UiPort& ui, const Text& text);

// Its five moves' walks.
extern const FiveMoveWalks kWalkTransposeRounds3Moves;

} // namespace korimaru
