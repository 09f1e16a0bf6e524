#pragma once

// WalkTransposeRounds1, the decrypt side of the encrypt core's five-cut rounds
// in its alternate-digit stretch: from a first round number (a signed walk
// value, so it may be 0 or below) up to the text's length + RoundBias +
// KeyOffset + the byte + NumberByteB + NumberByteA, each round makes five
// moves, each bringing the last r characters in front of the first Len - d
// (reversed in moves 2 and 4).
//
// With the generated constants (AltFiveCutWalks.h) r = d in every move: each
// round is a fixed rearrangement, run as the permutation's power, with every
// round's pump and stop test. Its walks read the ordinary DigitsLong.
//
// A stop gives the empty text. Nothing is trapped: a text shorter than a move
// raises InvalidArgument.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

Text WalkTransposeRounds1(Session& s, UiPort& ui, const Text& text, uint8_t extraRounds);

} // namespace korimaru
