#pragma once

// The plain relay chain of 199 links into WalkTransposeRounds3: the worker
// receives the caller's text and its result comes back unchanged.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelayWalkTransposeRounds3Chain = RelayChain::plain(199);

Text RelayWalkTransposeRounds3(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
