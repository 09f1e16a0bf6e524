#pragma once

// The two jump-relay chains into the key-code setup. The encrypt command's
// chain has 18 relays of its own, the decrypt command's 17; both end in the
// same two tail relays, the last of which runs SetKeyCode.

#include "runtime/Relay.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

inline constexpr JumpRelayChain RelaySetKeyCodeEncChain{18};
inline constexpr JumpRelayChain RelaySetKeyCodeDecChain{17};
inline constexpr JumpRelayChain RelaySetKeyCodeTailChain{2};

void RelaySetKeyCodeEnc(Session& s, UiPort& ui);
void RelaySetKeyCodeDec(Session& s, UiPort& ui);

} // namespace korimaru
