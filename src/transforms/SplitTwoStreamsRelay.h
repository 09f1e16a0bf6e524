#pragma once

// The reversing relay chain of 10 links into the two-stream split: the head
// and the bottom link each hand on a reversed copy, so the split receives the
// caller's text.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelaySplitTwoStreamsChain = RelayChain::reversing(10, 1, 10);

Text RelaySplitTwoStreams(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
