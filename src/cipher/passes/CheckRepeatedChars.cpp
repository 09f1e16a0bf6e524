/*
 * Flags a text dominated by one character by counting each position's character over the whole
 * text. The flag is written on every path, so the caller need not preset it.
 */
#include "cipher/passes/CheckRepeatedChars.h"

#include <algorithm>

namespace korimaru {

void CheckRepeatedChars(Session& s, UiPort& ui, const Text& text, uint8_t& tooMany) {
    tooMany = 0;
    const int32_t n = len(text);
    if (n > 8) {
        // Both divisions round down: n = 9 gives 4 + 1 = 5, so six equal characters are the first
        // to be flagged.
        const int32_t threshold = n / 2 + n / 6;
        for (const char16_t c : text) {
            ui.pumpMessages();
            if (std::count(text.begin(), text.end(), c) > threshold) {
                tooMany = 1;
                break;
            }
            if (s.stopRequested()) {
                break;
            }
        }
    }
    if (s.AbortOrError) {
        ui.setStatus(u"");
    }
}

} // namespace korimaru
