#pragma once

// The reversing relay chain of 10 links into the two-stream merge: the head
// and the bottom link each hand on a reversed copy, so the merge receives the
// caller's text.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelayMergeTwoStreamsChain = RelayChain::reversing(10, 1, 10);

Text RelayMergeTwoStreams(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
