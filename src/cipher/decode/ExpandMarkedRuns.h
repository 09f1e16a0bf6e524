#pragma once

// The decrypt core's last stage: every coded run that RunLengthEncode wrote
// (U+0008, a character, a decimal count, U+0008) becomes that many copies of
// its character, from the left. A text without U+0008 comes back unchanged.
//
// One message pump per run. A stop flag ends the loop and the text expanded so
// far is the result (the one place where a core keeps a partial text on a
// stop). An opening U+0008 without a closing one, or a negative count, raises
// InvalidArgument. A count, or a whole text, longer than anything the encrypt
// side can have written (kMaxExpandedLength) raises InvalidArgument too, so a
// damaged text or a wrong key code can never ask for gigabytes.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// Far above the longest packed plain text (25 characters, 50 with every line
// end written as CR LF).
inline constexpr int32_t kMaxExpandedLength = 1000;

Text ExpandMarkedRuns(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
