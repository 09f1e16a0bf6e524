#pragma once

// The key numbers: KeyNumberA and KeyNumberB take two characters of the key
// code (each at a walk-given position; a key too short gives a blank), add a
// five-digit walk addend to each code, and derive a number byte from the
// second sum's digits (NumberByteA: a piece of up to two digits plus a walk
// digit; NumberByteB: one digit plus a walk digit) and the key number (the
// second sum, or the first sum reversed plus the byte when a walk limit
// allows). Twins over DigitSetA and DigitSetB (key/generated/KeyNumbersWalks.h).
//
// Neither pumps, tests a flag or traps: a byte out of range (which the
// constants rule out for every key) raises Overflow.

#include "runtime/Session.h"

namespace korimaru {

Text KeyNumberA(Session& s, const Text& key);
Text KeyNumberB(Session& s, const Text& key);

// Their plain relay chains of 19 links.
Text RelayKeyNumberA(Session& s, const Text& key);
Text RelayKeyNumberB(Session& s, const Text& key);

} // namespace korimaru
