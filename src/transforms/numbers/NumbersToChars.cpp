/*
 * Decodes a text of fixed-width number chunks into characters, one chunk a round, and gives up
 * what it has built when a stop is requested.
 */
#include "transforms/numbers/NumbersToChars.h"

#include "runtime/Number.h"
#include "transforms/generated/CharNumbersWalks.h"

namespace korimaru {

Text NumbersToChars(Session& s, UiPort& ui, const Text& text) {
    const int32_t n = len(text);
    const int32_t step = s.walkInt32(kWalkNumbersChunkStep);
    int32_t i = s.walkInt32(kWalkNumbersChunkStart);
    Text result;
    // The comparison follows the sign of the step. With start 1, step 5 and n = 10, i takes 1 and
    // 6, and the loop ends at 11.
    while (step >= 0 ? i <= n : i >= n) {
        ui.pumpMessages();
        const Text chunk = mid(text, i, s.walkInt32(kWalkNumbersChunkWidth));
        const double offset = s.walk(kWalkNumbersCodeOffset);
        result += charOf(toInt32(checkFinite(readNumber(chunk) - offset)));
        if (s.stopRequested()) {
            return {};
        }
        i = addInt32(i, step);
    }
    return result;
}

} // namespace korimaru
