#pragma once

// The plain relay chains into the key-code transpositions, beside
// RelayKeyTranspose2 (output/KeyTranspose2Relay.h): 19 links into KeyTranspose1,
// KeyUntranspose1 and KeyUntranspose2, 49 into the two Mix2 layers.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelayKeyTranspose1Chain = RelayChain::plain(19);
inline constexpr RelayChain RelayKeyUntranspose1Chain = RelayChain::plain(19);
inline constexpr RelayChain RelayKeyUntranspose2Chain = RelayChain::plain(19);
inline constexpr RelayChain RelayKeyTransposeMix2Chain = RelayChain::plain(49);
inline constexpr RelayChain RelayKeyUntransposeMix2Chain = RelayChain::plain(49);

Text RelayKeyTranspose1(Session& s, UiPort& ui, const Text& text);
Text RelayKeyUntranspose1(Session& s, UiPort& ui, const Text& text);
Text RelayKeyUntranspose2(Session& s, UiPort& ui, const Text& text);
Text RelayKeyTransposeMix2(Session& s, UiPort& ui, const Text& text);
Text RelayKeyUntransposeMix2(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
