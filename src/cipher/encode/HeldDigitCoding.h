#pragma once

// The encrypt core's one pass through the digit-pair code tables, after the
// two-stream split. The coder takes two digits a unit, so the last digit of an
// odd text is held back first (HeldDigit; otherwise it keeps a default that
// stands for nothing held). CodeTableNo is set to the core key byte before and
// after the coding; the coded text is reversed, and a held digit follows it as
// one of the letters "a"-"j" (none of them is a CipherAlphabet character, so
// the letter can only be the last character). HeldDigitWalks.h holds the
// values: the default lies outside 0-9 and the letter gate opens for every
// digit and never for the default, so no digit is lost and none is added.
//
// cipher/decode/HeldDigitDecoding.h undoes it.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended the coding (the text is then to be dropped). A coded
// text of the wrong length (a text the road cannot produce) is an internal
// fault.
bool heldDigitCoding(Session& s, UiPort& ui, Text& text, uint8_t coreKeyByte);

} // namespace korimaru
