#pragma once

// The plain relay chains of 19 links through which the commands apply and undo
// the output compaction.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr RelayChain RelayCodesToKanji1Chain = RelayChain::plain(19);
inline constexpr RelayChain RelayCodesToKanji2Chain = RelayChain::plain(19);
inline constexpr RelayChain RelayKanjiToCodes1Chain = RelayChain::plain(19);
inline constexpr RelayChain RelayKanjiToCodes2Chain = RelayChain::plain(19);
Text RelayCodesToKanji1(Session& s, UiPort& ui, const Text& text);
Text RelayCodesToKanji2(Session& s, UiPort& ui, const Text& text);
Text RelayKanjiToCodes1(Session& s, UiPort& ui, const Text& text);
Text RelayKanjiToCodes2(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
