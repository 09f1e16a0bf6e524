#pragma once

// ShuffleRounds2, a transposition of the key-code setup: from a first round
// number up to the text's length plus the byte (plus a walk-given amount),
// each round makes a rotation cut (the text less its first characters,
// followed by its first characters) and a reverse-move cut (the same with the
// moved characters reversed).
//
// With the generated constants (ShuffleRounds2Walks.h) every cut moves as many
// characters as it drops: each round is a fixed rearrangement, run as the
// permutation's power.
//
// One message pump at the start of every round, a stop test after it; a stop
// gives the empty text. Nothing is trapped: a cut longer than the text, a
// negative take, a bound out of 32 bits rise.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

Text ShuffleRounds2(Session& s, UiPort& ui, const Text& text, uint8_t extraRounds);

} // namespace korimaru
