#pragma once

// The encrypt pass driver and its mirror, the decrypt pass driver.
//
// For now both hand their text back unchanged: their rotations, stream split
// and substitution rounds come with the pass drivers.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// Takes the strength letter followed by the encrypt core's output.
Text EncryptPasses(Session& s, UiPort& ui, const Text& text);

// Takes the text whose compaction was undone; gives it back with the strength
// letter in front.
Text DecryptPasses(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
