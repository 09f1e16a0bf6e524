/*
 * Builds the result from one table entry per character, dropping the partial result on a stop.
 */
#include "output/PermuteDigits.h"

#include "output/generated/DigitPermutation.h"

namespace korimaru {

Text PermuteDigits(Session& s, UiPort& ui, const Text& text) {
    Text result;
    result.reserve(text.size());
    for (char16_t c : text) {
        ui.pumpMessages();
        // The range test keeps the table index within 0 to 9.
        const int digit = c >= u'0' && c <= u'9' ? c - u'0' : 0;
        result += DigitPermutation[static_cast<std::size_t>(digit)];
        if (s.stopRequested()) {
            return {};
        }
    }
    return result;
}

} // namespace korimaru
