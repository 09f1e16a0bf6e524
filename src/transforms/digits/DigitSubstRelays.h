#pragma once

// The plain relay chains of 199 links into SubstituteDigits,
// UnsubstituteDigits and WalkDigitSubst1: the worker receives the caller's text and its result
// comes back unchanged.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelaySubstituteDigitsChain = RelayChain::plain(199);
inline constexpr RelayChain RelayUnsubstituteDigitsChain = RelayChain::plain(199);
inline constexpr RelayChain RelayWalkDigitSubst1Chain = RelayChain::plain(199);

Text RelaySubstituteDigits(Session& s, UiPort& ui, const Text& text);
Text RelayUnsubstituteDigits(Session& s, UiPort& ui, const Text& text);
Text RelayWalkDigitSubst1(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
