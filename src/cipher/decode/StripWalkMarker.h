#pragma once

// StripWalkMarker: takes out the leading-digit field the encrypt core put in
// after KeyTranspose1 (cipher/encode/SliceAndField.h). It reads the text's
// leading field, finds the first of ten test numbers whose decimal text equals
// it, and removes as many characters as the field's slice of PoolDigits has,
// after the first KeyOffset + the left offset characters. The removed
// characters are never looked at; the leading field stays.
//
// With the generated constants the field is one character, the test numbers
// are the encrypt side's ten case digits with the same starts, and the slice
// length and both offsets are the encrypt side's, so it gives back exactly the
// text the encrypt side had before its insertion.
//
// No pump, no stop test. A field that matches no test (a start of 0), a
// negative length or a cut past either end raises InvalidArgument; nothing is
// trapped.
//
// RelayStripWalkMarker: the plain relay chain of 199 links into it.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text StripWalkMarker(Session& s, const Text& text);

inline constexpr RelayChain RelayStripWalkMarkerChain = RelayChain::plain(199);
Text RelayStripWalkMarker(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
