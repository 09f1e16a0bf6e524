#pragma once

// The key digit string: the key code turned into decimal digit groups, of
// which the pass drivers use only the length (a step of their substitution
// table number). Both drivers reach it through RelayKeyDigitString
// (PassDriverRelays.h) with the key box's text, untrimmed, and get the same
// length from the same key code.
//
// From the key position KeyDigitStart on, every character counts as its
// signed 16-bit code (the first character of a slice of KeyDigitSliceLength
// characters; a blank for an empty slice) plus KeyDigitOffset, written with
// the pattern "00000"; then every pair "00" ... "99" is replaced by its single
// digit, one left-to-right pass per digit; a text that then reads as zero
// gives way to KeyDigitFallback (ten digits). The constants are walks
// (cipher/generated/PassDriversWalks.h).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// Lets the window process its messages once per character converted, before
// converting it, and tests the stop flags after it: a stop keeps the groups
// made so far, which are then finished as usual. Never empty.
Text KeyDigitString(Session& s, UiPort& ui, const Text& key);

} // namespace korimaru
