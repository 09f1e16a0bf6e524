#pragma once

// The decrypt core's undoing of the checksum number and the digit
// substitution, right after the closing stream merge: when the cut test on a
// walk value holds (the constants make it hold), CutWalkBlock (its relay
// chain) drops the one-character number the encrypt core wrote; then
// UnsubstituteDigits (its relay chain) gives the digits back. The number is
// not read: it checks nothing. A stop test after each worker.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False when a stop ended it (the text is then to be dropped). A text shorter
// than the block's end raises InvalidArgument.
bool undoChecksumAndDigits(Session& s, UiPort& ui, Text& text);

} // namespace korimaru
