/*
 * Runs LongDigitPool through relay() with its chain; the callback needs no session, so it captures
 * nothing.
 */
#include "relays/LongDigitPoolRelay.h"

#include "setup/DigitPools.h"

namespace korimaru {

Text RelayLongDigitPool(const Text& text) {
    return relay(RelayLongDigitPoolChain, text, [](const Text& t) { return LongDigitPool(t); });
}

} // namespace korimaru
