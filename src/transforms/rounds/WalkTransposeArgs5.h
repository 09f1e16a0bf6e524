#pragma once

// WalkTransposeArgs5, a transposition of the key-code setup: from a first
// round number up to the text's length plus the byte plus the count, each
// round makes four head moves: a reverse-move, a rotation, a reverse-move of
// three characters and a rotation (each: the text less its first T
// characters, followed by its first H characters, reversed in the
// reverse-moves; a T below 0 keeps the whole text).
//
// With the generated constants (WalkTransposeArgs5Walks.h) T = H in every
// move: each round is a fixed rearrangement, run as the permutation's power.
//
// One message pump at the start of every round, a stop test after it; a stop
// gives the empty text. Nothing is trapped.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

Text WalkTransposeArgs5(Session& s, UiPort& ui, const Text& text, uint8_t extraRounds,
                        int32_t count);

} // namespace korimaru
