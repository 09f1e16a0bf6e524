#pragma once

// The reversing relay chains of 10 links into CharsToNumbers (links 2 and 10
// hand on a reversed copy) and NumbersToChars (links 1 and 10): the worker
// receives the caller's text and its result comes back unchanged.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelayCharsToNumbersChain = RelayChain::reversing(10, 2, 10);
inline constexpr RelayChain RelayNumbersToCharsChain = RelayChain::reversing(10, 1, 10);

Text RelayCharsToNumbers(Session& s, UiPort& ui, const Text& text);
Text RelayNumbersToChars(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
