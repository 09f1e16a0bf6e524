#pragma once

// The plain relay chain of 19 links into the final key-code transposition.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelayKeyTranspose2Chain = RelayChain::plain(19);

Text RelayKeyTranspose2(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
