#pragma once

// The decrypt core's undo of the encrypt core's alternate-digit stretch
// (cipher/encode/AltFiveCut.h): reverse, WalkTransposeRounds1 with no extra
// rounds (its walks read the ordinary DigitsLong and give the values the
// encrypt walks gave with DigitsLongAlt), reverse.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool undoAltFiveCut(Session& s, UiPort& ui, Text& text);

} // namespace korimaru
