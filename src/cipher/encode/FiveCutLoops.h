#pragma once

// The encrypt core's three five-cut loops of its cut-and-mark stretch. Each
// runs rounds from a first round number k0 up to a bound taken once from the
// text's length, each round five cuts: rotation, reverse-move, rotation,
// reverse-move, rotation (cut c: the last Len - tc characters, then the first
// hc, reversed in the reverse-moves; hc = tc keeps every character).
//
//   loop             bound                                       k0          undone by
//   FiveCutRounds1   Len + RoundBias + KeyOffset                 |a - b|     WalkTransposeRounds3
//   FiveCutRounds2   Len + RoundBias + KeyOffset + SwitchDigit   a - b       WalkTransposeArgs1
//                    + KeyLengthByte
//   FiveCutRounds3   Len + RoundBias + KeyOffset + 0 + 0         |a - b|     WalkTransposeArgs2
//                    + KeyLengthByte
//
// FiveCutRounds2 makes its cuts 1 and 3 only when a gate digit equals
// SwitchDigit; the generated gates are SwitchDigit itself, so they always run
// (transforms/rounds/WalkTransposeArgs.h undoes all five).
//
// Every round is the same rearrangement, so the rounds run as its power, with
// every round's pump and stop test. False when a stop ended a loop (the text
// is then to be dropped). A text shorter than a cut raises InvalidArgument.

#include "cipher/CoreStages.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <array>
#include <cstdint>

namespace korimaru {

bool fiveCutRounds1(Session& s, UiPort& ui, Text& text);
bool fiveCutRounds2(Session& s, UiPort& ui, Text& text, int32_t switchDigit, uint8_t keyLengthByte);
bool fiveCutRounds3(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte);

// SwitchDigit: the walk digit the stretch takes between KeyTranspose1 and its
// second split.
int32_t switchDigit(Session& s);

// The rounds the three loops run (as their undos do) on a text of `length`
// characters throughout, for the key values in `s`: what a key code costs here.
int64_t fiveCutLoopRoundsFor(Session& s, int32_t length, uint8_t keyLengthByte);

// The cuts' walks of FiveCutRounds1-3.
extern const std::array<FiveCutWalks, 3> kFiveCutLoopWalks;

} // namespace korimaru
