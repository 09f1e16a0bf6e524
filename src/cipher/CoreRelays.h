#pragma once

// The two core relay chains: the only roads from the commands to the encrypt
// and decrypt cores. Each is 1,000 links long; its head and its bottom link
// each hand on a reversed copy, so the core receives the caller's text.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelayEncodeTextChain = RelayChain::reversing(1000, 1, 1000);
inline constexpr RelayChain RelayDecodeTextChain = RelayChain::reversing(1000, 1, 1000);

Text RelayEncodeText(Session& s, UiPort& ui, const Text& text);
Text RelayDecodeText(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
