/*
 * Turns the key into digit groups, shortens doubled digits and falls back to a fixed text when
 * only zero is left.
 */
#include "cipher/passes/KeyDigitString.h"

#include "cipher/generated/PassDriversWalks.h"
#include "runtime/Number.h"

namespace korimaru {

Text KeyDigitString(Session& s, UiPort& ui, const Text& key) {
    const int32_t n = len(key);
    Text digits;
    for (int32_t p = s.walkInt32(kWalkKeyDigitStart); p <= n; ++p) {
        ui.pumpMessages();
        const CharSlot buffer(mid(key, p, s.walkInt32(kWalkKeyDigitSliceLength)));
        const int32_t value = addInt32(s.walkInt32(kWalkKeyDigitOffset), charCode(buffer.text()));
        digits += formatNumber(static_cast<double>(value), u"00000");
        if (s.stopRequested()) {
            break;
        }
    }
    // A code value of 65 is written "00065" and becomes "0065": the pass does not look again at
    // what it has just replaced. Pairs may also span two groups.
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        digits = replaceAll(digits, Text(2, d), Text(1, d));
    }
    if (readNumber(digits) == 0) {
        return s.Walks.text(s.Tables, kWalkKeyDigitFallback, s.LongDigitsInForce);
    }
    return digits;
}

} // namespace korimaru
