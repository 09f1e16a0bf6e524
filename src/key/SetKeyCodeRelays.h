#pragma once

// The two jump-relay chains into the key-code setup. The encrypt command's
// chain has 18 relays of its own, the decrypt command's 17; both end in the
// same two tail relays, the last of which runs SetKeyCode. The setup's final
// transposition stage (see SetKeyCode.h) travels down with them.

#include "key/SetKeyCode.h"
#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr JumpRelayChain RelaySetKeyCodeEncChain{18};
inline constexpr JumpRelayChain RelaySetKeyCodeDecChain{17};
inline constexpr JumpRelayChain RelaySetKeyCodeTailChain{2};

void RelaySetKeyCodeEnc(Session& s, UiPort& ui, KeyTransposeStage keyTransposeRounds);
void RelaySetKeyCodeDec(Session& s, UiPort& ui, KeyTransposeStage keyTransposeRounds);

} // namespace korimaru
