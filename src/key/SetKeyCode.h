#pragma once

// The key-code setup: turns the key box's trimmed text into the derived key
// string (DerivedKey) and the key parameters the cores and pass drivers read.
//
// For now it only keeps the rule for an empty key code (DerivedKey emptied);
// the derivation itself comes with the key-code setup.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

void SetKeyCode(Session& s, UiPort& ui);

} // namespace korimaru
