/*
 * Passes the text through a relay chain with the core call as its final step; the lambdas hold the
 * session and UI by reference.
 */
#include "cipher/CoreRelays.h"

#include "cipher/decode/DecodeText.h"
#include "cipher/encode/EncodeText.h"

namespace korimaru {

Text RelayEncodeText(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayEncodeTextChain, text, [&](const Text& t) { return EncodeText(s, ui, t); });
}

Text RelayDecodeText(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayDecodeTextChain, text, [&](const Text& t) { return DecodeText(s, ui, t); });
}

} // namespace korimaru
