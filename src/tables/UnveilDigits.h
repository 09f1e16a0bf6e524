#pragma once

// UnveilDigits: turns the window of a stored digit source into one of the
// hidden digit strings. It builds the unveiling key afresh (UnveilKey.h), then
// runs the three unveiling stages with it over a reversed copy of the window.

#include "runtime/Session.h"
#include "runtime/UiPort.h"
#include "tables/UnveilData.h"

namespace korimaru {

// `text` is not changed. Returns the unveiled string, or the empty text when
// QuitRequested is found set after one of the stages (the later stages are
// then not run). Reads QuitRequested only, writes no shared state, traps no
// error: whatever the key's build or a stage raises passes on.
Text UnveilDigits(Session& s, UiPort& ui, const Text& text,
                  const UnveilData& data = builtInUnveilData());

} // namespace korimaru
