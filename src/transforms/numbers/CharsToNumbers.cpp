/*
 * Turns each character into its signed code, shifts that into the non-negative range and appends
 * it in fixed width, so the output can be cut apart without separators.
 */
#include "transforms/numbers/CharsToNumbers.h"

#include "runtime/Number.h"
#include "transforms/generated/CharNumbersWalks.h"

namespace korimaru {

Text CharsToNumbers(Session& s, UiPort& ui, const Text& text) {
    // The last position is formed as 8 + n - (1 + 7): n.
    const int32_t last = subInt32(addInt32(8, len(text)), 1 + 7);
    Text result;
    for (int64_t i = s.walkInt32(kWalkCharsFirstPosition); i <= last; ++i) {
        ui.pumpMessages();
        const CharSlot unit(mid(text, i, toInt32(s.walk(kWalkCharsSliceLength))));
        const double code = readNumber(numberText(charCode(unit.text())));
        const double offset = s.walk(kWalkCharsCodeOffset);
        // The shift must carry both ends of the code range into five digits: with a total of
        // 32768, code -32768 gives 00000; with 67232, code 32767 gives 99999.
        const int32_t n = toInt32(checkFinite(code + offset + 4 + 2));
        result += formatNumber(static_cast<double>(n), s.walkText(kWalkCharsPattern));
        if (s.stopRequested()) {
            return {};
        }
    }
    return result;
}

} // namespace korimaru
