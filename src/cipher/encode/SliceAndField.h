#pragma once

// The encrypt core's stretch after the opening pipeline:
//
//   key slice: reverse; then, after the first KeyOffset characters, the key
//     slice reversed and the six integrity digits of the reversed text
//     (cipher/CoreFrame.h);
//   two-move cut rounds: from TwoMoveStart up to L + RoundBias + N +
//     KeyChecksumValue (L the length here), each moving the first c1
//     characters, reversed, to the end, then the first c2 to the end. A round
//     only rearranges positions, so it is built once as a permutation and its
//     power applied (output/PositionPermutation.h); the pumps and stop tests
//     of the rounds are passed as the round-by-round loop passes them
//     (runtime/PumpRounds.h), so up to ~33,000 rounds cost O(L), not O(L²);
//   KeyTranspose1;
//   leading-digit field: the first digit picks one of ten starts in
//     PoolDigits; that many (FieldLength) digits of PoolDigits go in after the
//     first KeyOffset + FieldOffset characters.
//
// The field's digit is compared with the ten case digits as text, exactly as
// StripWalkMarker compares it on the decrypt side, so both always pick the
// same case; the text is all digits here, so there always is one.
//
// cipher/decode/SliceAndField.h undoes it.

#include "runtime/DigitWalk.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended the stretch (the text is then to be dropped).
bool encodeSliceAndField(Session& s, UiPort& ui, Text& text);

// The key-slice insertion alone (for the tests of the pair).
Text insertKeySlice(const Session& s, const Text& text);
// The two-move cut rounds alone; false on a stop.
bool twoMoveRounds(Session& s, UiPort& ui, Text& text);
// The helpers both sides' rounds share. A cut's two lengths come from separate
// walks (how many characters move, how many the rest keeps); the constants
// make them equal, so a round keeps the length and is a permutation: a cut
// that differs raises InternalFault.
int32_t twoMoveCut(Session& s, const WalkDef& cut, const WalkDef& keep);
// The rounds from `start` to `bound`, both included (0 when start > bound).
int64_t twoMoveRoundCount(int32_t start, int32_t bound);
// The rounds the two-move rounds run on a text of `length` characters with the
// session's key values (RoundBias, KeyChecksumValue).
int64_t twoMoveRoundsFor(Session& s, int32_t length);

// The leading-digit field alone.
Text insertLeadingField(Session& s, const Text& text);

} // namespace korimaru
