/*
 * Sums chosen digits of each key character's formatted code into a session field, then returns
 * that sum plus the key's length. Start position, addend, pattern and digit positions all come
 * from walks over the session's tables, and the relay form wraps the same calculation in a chain
 * that passes text.
 */
#include "key/KeyChecksum.h"

#include "key/generated/KeyNumbersWalks.h"
#include "runtime/Number.h"
#include "runtime/Relay.h"

namespace korimaru {

namespace {

inline constexpr RelayChain RelayKeyChecksumChain = RelayChain::plain(19);

} // namespace

int16_t KeyChecksum(Session& s, UiPort& ui, const Text& key) {
    // The copy keeps the key fixed while pumped messages run other handlers.
    const Text k = key;
    const double readB = s.walk(kWalkChecksumReadB);
    const double readA = s.walk(kWalkChecksumReadA);
    // Assigned rather than added, so the sum of an earlier call does not carry over.
    s.KeyChecksumValue = toInt16(checkFinite(readA - readB));
    const int32_t keyLength = len(k);
    for (int32_t index = s.walkInt32(kWalkKeyStartIndex); index <= keyLength;
         index = addInt32(index, 1)) {
        ui.pumpMessages();
        const int32_t code = charCode(mid(k, index, s.walkInt32(kWalkKeyReadLength)));
        const double charSum = checkFinite(code + s.walk(kWalkChecksumAddend));
        const Text checksumText = formatNumber(charSum, s.walkText(kWalkChecksumPattern));
        const uint8_t last = toByte(s.walk(kWalkChecksumLastPos));
        const uint8_t first = toByte(s.walk(kWalkChecksumFirstPos));
        // Both ends are included; if first lies beyond last, this character adds nothing.
        for (uint8_t pos = first; pos <= last; pos = addByte(pos, 1)) {
            const double value =
                readNumber(mid(checksumText, pos, s.walkInt32(kWalkChecksumReadLength)));
            // The running sum lives in the session, so a raise midway leaves a partial value
            // there.
            s.KeyChecksumValue = toInt16(checkFinite(s.KeyChecksumValue + value));
        }
    }
    return toInt16(static_cast<double>(addInt32(keyLength, s.KeyChecksumValue)));
}

Text RelayKeyChecksum(Session& s, UiPort& ui, const Text& key) {
    return relay(RelayKeyChecksumChain, key,
                 [&](const Text& t) { return numberText(KeyChecksum(s, ui, t)); });
}

} // namespace korimaru
