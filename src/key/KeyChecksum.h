#pragma once

// KeyChecksum: from a walk-given start position to the key's end, each key
// character's code plus a walk addend is written through a walk pattern and
// single digits of that text, at walk-given positions, are added to
// KeyChecksumValue (which starts at a walk value). Returns the key's length
// plus the checksum as a 16-bit number; KeyChecksumValue keeps the checksum
// without the length. Over DigitSetB (key/generated/KeyNumbersWalks.h).
//
// One message pump per key position; no stop test. Nothing is trapped: a sum
// outside 16 bits raises Overflow (the constants keep every key's checksum
// far inside).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

int16_t KeyChecksum(Session& s, UiPort& ui, const Text& key);

// Its plain relay chain of 19 links; the bottom link writes the 16-bit result
// as decimal text.
Text RelayKeyChecksum(Session& s, UiPort& ui, const Text& key);

} // namespace korimaru
