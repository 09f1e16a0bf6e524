#pragma once

// The plain-text repetition check of the encrypt command: a text longer than
// 8 characters in which one character occurs more than Int(n / 2) +
// Int(n / 6) times is too repetitive to encrypt safely.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// Sets `flag` to 1 when `text` is too repetitive, else to 0. Lets the window
// process its messages once per character examined, ends early when a stop is
// requested, and clears the status line when AbortOrError is set at its end.
//
// For now it examines the characters and lets the window breathe, but finds
// no text too repetitive: the counting rule comes with the pass drivers.
void CheckRepeatedChars(Session& s, UiPort& ui, const Text& text, uint8_t& flag);

} // namespace korimaru
