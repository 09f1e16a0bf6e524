#pragma once

// The encrypt core's stretch after the opening pipeline:
//
//   key slice: reverse; then, after the first KeyOffset characters, the key
//     slice reversed and the six integrity digits of the reversed text
//     (cipher/CoreFrame.h);
//   two-move cut rounds: from TwoMoveStart up to L + RoundBias + N +
//     KeyChecksumValue (L the length here), each moving the first c1
//     characters, reversed, to the end, then the first c2 to the end;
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

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False when a stop ended the stretch (the text is then to be dropped).
bool encodeSliceAndField(Session& s, UiPort& ui, Text& text);

// The key-slice insertion alone (for the tests of the pair).
Text insertKeySlice(const Session& s, const Text& text);
// The two-move cut rounds alone; false on a stop.
bool twoMoveRounds(Session& s, UiPort& ui, Text& text);
// The leading-digit field alone.
Text insertLeadingField(Session& s, const Text& text);

} // namespace korimaru
