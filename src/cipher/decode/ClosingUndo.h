#pragma once

// The decrypt core's first stretch, which undoes the encrypt core's closing
// stretch (cipher/encode/ClosingStretch.h) in the reverse order:
// KeyUntransposeRounds with the count text of the key code's length + 1; the
// whole text reversed; WalkTransposeArgs4 with the count 0 and the key code's
// length; UnshuffleRounds4 with 0, 0 and the key code's length;
// RelayMergeTwoStreams. The flags are tested after every one of them (also
// after KeyUntransposeRounds, so that a stop there never reaches the next
// moves as an error counted against the key code).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool decodeClosing(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte);

} // namespace korimaru
