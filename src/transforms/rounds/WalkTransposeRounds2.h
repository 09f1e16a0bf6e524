#pragma once

// WalkTransposeRounds2, the decrypt side of the encrypt core's three-cut
// rounds, with its plain relay chain of 199 links: from a first round number
// |walk digit - constant| up to the text's length + RoundBias + KeyOffset,
// each round makes three moves (transforms/rounds/TailMoves.h): un-reversing
// move, rotation, un-reversing move.
//
// With the generated constants (ThreeCutWalks.h) r = d in every move and move
// m uses the digits of the encrypt round's cut 4 - m, and the first round
// number is the encrypt rounds' own: each round is a fixed rearrangement, run
// as the permutation's power, with every round's pump and stop test.
//
// A stop gives the empty text. Nothing is trapped: a text shorter than a move
// raises InvalidArgument.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text WalkTransposeRounds2(Session& s, UiPort& ui, const Text& text);

inline constexpr RelayChain RelayWalkTransposeRounds2Chain = RelayChain::plain(199);

Text RelayWalkTransposeRounds2(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
