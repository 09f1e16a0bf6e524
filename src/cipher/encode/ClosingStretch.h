#pragma once

// The encrypt core's closing stretch, after the checksum number:
//
//   split test: when x - (y + z) < h (walk values; the constants make it hold)
//     the text goes through RelaySplitTwoStreams;
//   ShuffleExtraRounds := RoundBias + KeyOffset + the key code's length, in 32
//     bits, so that no key code fails to encrypt by overflow; ShuffleRounds4;
//   closing cut rounds: from |s1 - s2| up to d1·d2·(e1 + ... + e5) + the key
//     code's length, each a rotation (the first y1 characters behind the last
//     Len - x1) and a reverse-move (the first y2, reversed, behind the last
//     Len - x2), with y1 = x1 and y2 = x2, so a round is one rearrangement,
//     run as its power with every round's pump and stop test;
//   the whole text reversed; KeyTransposeRounds with the count text of the key
//     code's length + 1.
//
// The flags are tested after every worker that a stop makes return the empty
// text, so a stop never reaches a cut as an error. A stop during the last
// KeyTransposeRounds leaves the empty text, which the core returns.
//
// cipher/decode/ClosingUndo.h undoes it.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended it before the final key-code transposition (the
// text is then to be dropped).
bool encodeClosing(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte);

// The pieces, for the tests of the pair.
bool closingSplitAndShuffle(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte);
bool closingCutRounds(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte);
// The split test: x - (y + z) < h.
bool closingSplitTestHolds(Session& s);
// The closing cut rounds' first round and last (both included).
int32_t closingCutStart(Session& s);
int32_t closingCutBound(Session& s, uint8_t keyLengthByte);
// ShuffleExtraRounds for the session's key values and a key code's length.
int32_t shuffleExtraRounds(const Session& s, uint8_t keyLengthByte);
// The count text both closing key-code transpositions take.
Text closingTransposeCount(uint8_t keyLengthByte);

} // namespace korimaru
