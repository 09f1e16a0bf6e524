/*
 * Pumps messages once, then rewrites a copy of the text in one replacement pass per marker,
 * markers[0] giving '1' and markers[8] giving '9'.
 */
#include "tables/MarkersToDigits.h"

namespace korimaru {

Text MarkersToDigits(UiPort& ui, const Text& text, const DigitMarkers& markers) {
    Text t = text;
    ui.pumpMessages();
    for (size_t k = 0; k < markers.size(); ++k) {
        const char16_t digit = static_cast<char16_t>(u'1' + k);
        t = replaceAll(t, TextView(&markers[k], 1), TextView(&digit, 1));
    }
    return t;
}

} // namespace korimaru
