/*
 * Runs EncodeText and DecodeText through relay(), each with its own chain; the callbacks carry the
 * session and UI port by reference.
 */
#include "relays/CoreRelays.h"

#include "core/CipherCores.h"

namespace korimaru {

Text RelayEncodeText(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayEncodeTextChain, text, [&](const Text& t) { return EncodeText(s, ui, t); });
}

Text RelayDecodeText(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayDecodeTextChain, text, [&](const Text& t) { return DecodeText(s, ui, t); });
}

} // namespace korimaru
