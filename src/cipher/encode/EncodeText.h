#pragma once

// The encrypt core: the long fixed composition of stages between the packed
// plain text and the output layers. Its stages land stretch by stretch; until
// then it writes the text through the stand-in coding of cipher/StandInHex.h
// and appends the key slice (KeySlice, reversed).

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// Returns the empty text when a stop is requested.
Text EncodeText(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
