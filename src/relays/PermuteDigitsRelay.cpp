/*
 * Runs PermuteDigits through relay() with its chain, the callback holding session and UI port by
 * reference.
 */
#include "relays/PermuteDigitsRelay.h"

#include "core/PermuteDigits.h"

namespace korimaru {

Text RelayPermuteDigits(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayPermuteDigitsChain, text,
                 [&](const Text& t) { return PermuteDigits(s, ui, t); });
}

} // namespace korimaru
