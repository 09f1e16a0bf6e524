#pragma once

// How the cores run a stretch of stages: one after another on the working
// text, with a test of the stop flags after each. A stage that a stop ends
// returns the empty text (or its text so far); the test keeps it from ever
// reaching the next stage, which might raise on it, so a user's stop never
// turns into an error.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <initializer_list>

namespace korimaru {

using CoreStage = Text (*)(Session&, UiPort&, const Text&);

// Runs `stages` in order on `text`. False when a stop flag was found set after
// a stage (the text is then to be dropped).
bool runStages(Session& s, UiPort& ui, Text& text, std::initializer_list<CoreStage> stages);

// StrReverse as a stage.
Text reverseStage(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
