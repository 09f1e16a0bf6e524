/*
 * Hands relay a fixed chain and a callback that runs KeyTranspose2 with the caller's session and
 * window.
 */
#include "output/KeyTranspose2Relay.h"

#include "output/KeyTranspose.h"

namespace korimaru {

Text RelayKeyTranspose2(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKeyTranspose2Chain, text,
                 [&](const Text& t) { return KeyTranspose2(s, ui, t); });
}

} // namespace korimaru
