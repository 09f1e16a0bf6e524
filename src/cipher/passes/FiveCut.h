#pragma once

// The five-cut pair of the pass drivers: ShuffleRounds5, the encrypt driver's
// keyed transposition, and UnshuffleRounds5, which undoes it on the decrypt
// road.
//
// A shuffle round makes five cuts, each moving its head count of first
// characters behind the rest (cuts 2 and 4 reversing them); an unshuffle
// round moves them back, last cut first. Both run from the same first round
// (a walk) up to Len + RoundBias + KeyOffset + SetupByteA. The counts and the
// first round are walks (cipher/generated/FiveCutWalks.h): each cut's head
// count equals its head length, and the unshuffle's tail lengths and head
// trims equal the counts of the cuts they undo, so every cut keeps the length
// and the pair undoes itself for every text at least as long as the largest
// count.
//
// Every round is the same permutation of positions, so the text is permuted
// once, by the round's power (output/PositionPermutation.h); the rounds are
// still counted one by one, each with its message pump and stop test.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// One message pump at the start of every round, a stop test at its end: a
// stop makes it return the empty text. A text shorter than a count raises
// InvalidArgument in the first round; with no round to run (the first round
// above the bound) the text comes back unchanged. Traps nothing.
Text ShuffleRounds5(Session& s, UiPort& ui, const Text& text);

// The same for the inverse: UnshuffleRounds5(ShuffleRounds5(t)) == t under
// the same key parameters.
Text UnshuffleRounds5(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
