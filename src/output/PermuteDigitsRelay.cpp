/*
 * Hands relay a fixed chain and a callback that runs PermuteDigits with the caller's session and
 * window.
 */
#include "output/PermuteDigitsRelay.h"

#include "output/PermuteDigits.h"

namespace korimaru {

Text RelayPermuteDigits(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayPermuteDigitsChain, text,
                 [&](const Text& t) { return PermuteDigits(s, ui, t); });
}

} // namespace korimaru
