#pragma once

// The plain relay chain of 199 links through which the decrypt core reaches
// CutWalkBlock: the worker receives the caller's text and its result comes
// back unchanged.

#include "runtime/Relay.h"
#include "runtime/Session.h"

namespace korimaru {

inline constexpr RelayChain RelayCutWalkBlockChain = RelayChain::plain(199);

Text RelayCutWalkBlock(Session& s, const Text& text);

} // namespace korimaru
