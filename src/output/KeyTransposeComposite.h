#pragma once

// The composite key-code transpositions: three pairs of layers that repeat one
// fixed round of key-code transpositions (output/KeyTranspose.h), reversals of
// the whole text and, in the first pair, the two-stream split and merge. The
// inverse layer runs as many rounds of the inverse round, which applies the
// inverse of every step in the reverse order, so it gives the text back
// exactly (same key code, KeyParameter, setup bytes and hidden digit strings).
//
//   layer                 one round
//   KeyTransposeMix1      SplitTwoStreams; KeyTranspose2; reverse; KeyTranspose4
//   KeyUntransposeMix1    KeyUntranspose4; reverse; KeyUntranspose2; MergeTwoStreams
//   KeyTransposeMix2      KeyTranspose2; reverse; KeyTranspose4
//   KeyUntransposeMix2    KeyUntranspose4; reverse; KeyUntranspose2
//   KeyTransposeRounds    RelayKeyTranspose2; reverse; KeyTranspose4; reverse;
//                         KeyTranspose1; reverse; KeyTranspose3
//   KeyUntransposeRounds  KeyUntranspose3; reverse; RelayKeyUntranspose1; reverse;
//                         KeyUntranspose4; reverse; KeyUntranspose2
//
// Round counts. The Mix pairs: with K the length of the key code (Session::KeyCode)
// (an unsigned byte; Overflow above 255) and n = K, or 7 when K is 0,
// Int(n / 7) + 3 rounds for Mix1 and Int(n / 7) + 4 for Mix2. The Rounds pair:
// the count text read as a number (no number reads 0), rounded half to even,
// and 1 when that is 0 or less; a count that rounds above 255, or below
// -32,768, raises Overflow before any round. A count of 255 runs its 255
// rounds, their pumps and stop tests included, and then raises Overflow: the
// byte round counter cannot step past it.
//
// Every round first lets the window process its messages. A stop (a stop flag
// found set after any step of a round) ends the layer with the empty text,
// never with a partly transposed one, and never hands a step the empty text a
// stopped split returns. Nothing is trapped: a text too short for a member
// raises InvalidArgument.
//
// The Rounds pair builds its round's permutation once per call and applies
// its power, passing every pump point and stop test of every round as the
// round-by-round reading does (so it costs O(length) plus its pumps in bulk,
// however many rounds it runs).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

Text KeyTransposeMix1(Session& s, UiPort& ui, const Text& text);
Text KeyUntransposeMix1(Session& s, UiPort& ui, const Text& text);
Text KeyTransposeMix2(Session& s, UiPort& ui, const Text& text);
Text KeyUntransposeMix2(Session& s, UiPort& ui, const Text& text);
Text KeyTransposeRounds(Session& s, UiPort& ui, const Text& text, const Text& count);
Text KeyUntransposeRounds(Session& s, UiPort& ui, const Text& text, const Text& count);

// The rounds of the Rounds pair for a count text, 1 to 255 (Overflow before
// any round as above).
int32_t keyTransposeRoundCount(const Text& count);
// The rounds of the Mix1 pair (Mix2 runs one more) for a key code.
int32_t keyTransposeMixRounds(const Text& key);

// The pump points one round of KeyTransposeRounds passes when nothing stops
// it (its own and those of every round of its four members), with the
// session's key code and parameters: a measure of its cost.
int64_t keyTransposeRoundsPumps(const Session& s);

} // namespace korimaru
