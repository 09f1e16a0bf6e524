/*
 * Gives the drivers, the shuffle and the key digit string their relayed entry points. Each wrapper
 * passes relay its chain constant, the text and a lambda that makes the real call.
 */
#include "cipher/passes/PassDriverRelays.h"

#include "cipher/passes/FiveCut.h"
#include "cipher/passes/KeyDigitString.h"
#include "cipher/passes/PassDrivers.h"

namespace korimaru {

Text RelayEncryptPasses(Session& s, UiPort& ui, const Text& text) {
    // The lambda holds s and ui by reference, so it must not be kept beyond this call.
    return relay(RelayEncryptPassesChain, text,
                 [&](const Text& t) { return EncryptPasses(s, ui, t); });
}

Text RelayDecryptPasses(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayDecryptPassesChain, text,
                 [&](const Text& t) { return DecryptPasses(s, ui, t); });
}

Text RelayShuffleRounds5(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayShuffleRounds5Chain, text,
                 [&](const Text& t) { return ShuffleRounds5(s, ui, t); });
}

Text RelayKeyDigitString(Session& s, UiPort& ui, const Text& key) {
    return relay(RelayKeyDigitStringChain, key,
                 [&](const Text& t) { return KeyDigitString(s, ui, t); });
}

} // namespace korimaru
