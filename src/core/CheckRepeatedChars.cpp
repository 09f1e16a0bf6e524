/*
 * Serves the window once per character of a text longer than 8, until a stop is requested, and
 * leaves the flag 0.
 */
#include "core/CheckRepeatedChars.h"

namespace korimaru {

void CheckRepeatedChars(Session& s, UiPort& ui, const Text& text, uint8_t& flag) {
    flag = 0;
    if (text.size() > 8) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            ui.pumpMessages();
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
