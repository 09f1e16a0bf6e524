#pragma once

// The relay chains of the pass drivers: the plain chains of 19 links through
// which the commands run the drivers, the one of 19 links through which the
// encrypt driver reaches its five-cut shuffle, and the one of 1,999 links
// through which both drivers reach the key digit string.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelayEncryptPassesChain = RelayChain::plain(19);
inline constexpr RelayChain RelayDecryptPassesChain = RelayChain::plain(19);
Text RelayEncryptPasses(Session& s, UiPort& ui, const Text& text);
Text RelayDecryptPasses(Session& s, UiPort& ui, const Text& text);

inline constexpr RelayChain RelayShuffleRounds5Chain = RelayChain::plain(19);
Text RelayShuffleRounds5(Session& s, UiPort& ui, const Text& text);

inline constexpr RelayChain RelayKeyDigitStringChain = RelayChain::plain(1999);
Text RelayKeyDigitString(Session& s, UiPort& ui, const Text& key);

} // namespace korimaru
