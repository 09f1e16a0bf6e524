#pragma once

// The two ways the cipher speaks to the user, with the one rule they share:
// while the program is closing (QuitRequested) no box is shown at all.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// Shows an OK box with `text` and `icon`, unless the program is closing.
void notify(const Session& s, UiPort& ui, const Text& text, MessageIcon icon);

// Asks `question` in a Yes/No/Cancel box and tells whether the answer was Yes.
// While the program is closing nothing is asked and the answer counts as Yes.
bool confirmed(const Session& s, UiPort& ui, const Text& question);

} // namespace korimaru
