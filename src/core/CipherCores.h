#pragma once

// The encrypt core and its mirror, the decrypt core.
//
// For now the cores carry only what the commands around them rely on. The
// encrypt core writes each character of its text as four lowercase
// hexadecimal digits, so that, like the real core's output, it holds no blank,
// line end or other character a ciphertext may not hold, then a check of four
// more digits over the text, and appends the key slice (KeySlice, reversed).
// The decrypt core finds the key slice again at the end of its text, reacts to
// a mismatch (or to digits that do not check) as the real core does to a wrong
// key, and reads the digits back. Every other stage of the cores comes later.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// The encrypt core. Returns the empty text when a stop is requested.
Text EncodeText(Session& s, UiPort& ui, const Text& text);

// The decrypt core. Returns the empty text when a stop is requested. On a key
// slice that does not match (or digits that do not check) it clears
// the status line and, while DecryptAttempt is not 0, only sets AbortOrError
// and returns the empty text; with DecryptAttempt 0 it adds one wrong key code,
// says so (and, from the fifth, that the program must be restarted), sets
// AbortOrError and returns the empty text. It never releases CommandBusy: only
// the command's own end does.
Text DecodeText(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
