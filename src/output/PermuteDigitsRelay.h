#pragma once

// The plain relay chain of 999 links, the only road from the decrypt command
// to the digit permutation of the expiry header.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelayPermuteDigitsChain = RelayChain::plain(999);

Text RelayPermuteDigits(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
