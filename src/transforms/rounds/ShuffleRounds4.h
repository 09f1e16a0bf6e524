#pragma once

// ShuffleRounds4, the four-cut shuffle near the end of the encrypt core.
//
// A warm-up of twelve pumps and decoy runs (tables/DigitPools.h), then rounds
// from Shuffle4Start up to Len + ShuffleExtraRounds (the length taken once),
// each letting the window process its messages and making four cuts, each the
// last Len - drop characters followed by the first `take` (reversed in cuts 1
// and 3): cut 1 only while its gate (a sum of three walk digits) is above 0,
// then cuts 2, 3 and 4. ShuffleExtraRounds is the only way the key reaches it.
//
// With the generated constants (ClosingWalks.h) every cut has drop = take and
// the gate is open, so a round is one fixed rearrangement: the rounds run as
// its power, with every round's pump and stop test (RoundPower.h).
// UnshuffleRounds4 undoes it.
//
// A stop (tested after every round) gives the empty text. Nothing is trapped:
// a text shorter than a cut raises InvalidArgument.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

Text ShuffleRounds4(Session& s, UiPort& ui, const Text& text);

// The rounds it runs on a text of `length` characters with `extraRounds` as
// ShuffleExtraRounds (0 or fewer: none).
int64_t shuffleRounds4Count(Session& s, int32_t length, int32_t extraRounds);

} // namespace korimaru
