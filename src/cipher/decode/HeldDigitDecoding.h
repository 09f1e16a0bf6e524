#pragma once

// The decrypt core's undo of the code-table coding and its held digit
// (cipher/encode/HeldDigitCoding.h): when any of the letters "a"-"j" occurs in
// the text, its last character is read (a letter becomes its digit, anything
// else stays as it is) and cut off; the text is reversed and decoded under
// CodeTableNo = the core key byte; the character read, if any, is appended.
//
// A character outside the table in force adds nothing, silently, and the
// length is not checked here: a wrong key code brings such characters here
// nearly always, and it must end where a wrong key is told (the key slice and
// the integrity digits behind it, with the command's silent first attempt),
// not as an error of this step. A damaged text that loses characters here
// fails those checks the same way, so it never shows a wrong text.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool heldDigitDecoding(Session& s, UiPort& ui, Text& text, uint8_t coreKeyByte);

} // namespace korimaru
