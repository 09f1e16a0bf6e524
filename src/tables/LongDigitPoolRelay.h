#pragma once

// The plain relay chain of 19 links through which the commands reach the
// stored long digit pool.

#include "runtime/Relay.h"
#include "runtime/Text.h"

namespace korimaru {

inline constexpr RelayChain RelayLongDigitPoolChain = RelayChain::plain(19);

Text RelayLongDigitPool(const Text& text);

} // namespace korimaru
