/*
 * Expands the leftmost marked run until no marker is left or a stop flag is set. The flags are
 * tested after a run, so one run is expanded even if a flag was already set.
 */
#include "cipher/decode/ExpandMarkedRuns.h"

#include "runtime/Number.h"
#include "runtime/RuntimeError.h"

namespace korimaru {

Text ExpandMarkedRuns(Session& s, UiPort& ui, const Text& text) {
    constexpr char16_t kMarker[] = u"\b";
    if (!contains(text, kMarker)) {
        return text;
    }
    Text t = text;
    do {
        ui.pumpMessages();
        const int64_t p = find(t, kMarker);
        const int64_t q = find(t, kMarker, p + 1);
        const Text c = mid(t, p + 1, 1);
        // The count lies between the character and the closing marker: with p = 1 and q = 5, it is
        // the two characters from 3.
        const int32_t n = toInt32(readNumber(mid(t, p + 2, q - p - 2)));
        if (n > kMaxExpandedLength || len(t) - (q - p + 1) + int64_t{n} > kMaxExpandedLength) {
            raise(ErrorKind::InvalidArgument, "marked run longer than any plain text");
        }
        t = left(t, p - 1) + repeated(n, c) + mid(t, q + 1);
    } while (!s.AbortOrError && contains(t, kMarker) && !s.QuitRequested);
    return t;
}

} // namespace korimaru
