/*
 * Hands the relay chain a callback that fetches the pool through LongDigitPool.
 */
#include "tables/LongDigitPoolRelay.h"

#include "tables/DigitPools.h"

namespace korimaru {

Text RelayLongDigitPool(const Text& text) {
    return relay(RelayLongDigitPoolChain, text, [](const Text& t) { return LongDigitPool(t); });
}

} // namespace korimaru
