#pragma once

// The decrypt core, the mirror of the encrypt core (cipher/encode/EncodeText.h).
// Until its stretches land it finds the key slice again at the end of its text,
// reacts to a mismatch (or to digits that do not check) as the real core does
// to a wrong key, and reads the stand-in coding back.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// Returns the empty text when a stop is requested. On a key slice that does not
// match (or digits that do not check) it clears the status line and, while
// DecryptAttempt is not 0, only sets AbortOrError and returns the empty text;
// with DecryptAttempt 0 it adds one wrong key code, says so (and, from the
// fifth, that the program must be restarted), sets AbortOrError and returns the
// empty text. It never releases CommandBusy: only the command's own end does.
Text DecodeText(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
