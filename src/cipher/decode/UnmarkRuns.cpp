/*
 * Expands run markers back into repeated characters by one scan into a separate buffer. Pump
 * points and stop tests are passed after the scan, from the count of visited positions. The text
 * is replaced only at the end, so a stop or an error leaves it unchanged.
 */
#include "cipher/decode/UnmarkRuns.h"

#include "runtime/Check.h"
#include "runtime/RuntimeError.h"
#include "transforms/rounds/RoundPower.h"

namespace korimaru {

namespace {

// Every member's marker text is ten characters; member 3 pads its seven
// markers with blanks.
constexpr int64_t kMarkerTextWidth = 10;

} // namespace

bool unmarkRuns(Session& s, UiPort& ui, Text& text, RunMarkMember member) {
    const TextView markers = runMarkers(member);
    if (!holdsMarker(text, markers)) {
        return true;
    }
    const Text markerText = fixedWidth(markers, kMarkerTextWidth);
    const UnmarkWalks& w = unmarkWalks(member);
    const int64_t plainCode = s.walkInt32(w.plainCode);
    const int64_t base = s.walkInt32(w.base);
    const int64_t charOffset = s.walkInt32(w.charOffset);
    const int64_t skipAdvance = s.walkInt32(w.skipAdvance);
    // At -1 the loop's own ++i would lead back to the same marker for ever.
    KORIMARU_CHECK(skipAdvance >= 0, "a run-unmarking scan that stands still");
    const int32_t n = len(text);
    Text out;
    int64_t positions = 0;
    try {
        for (int64_t i = s.walkInt32(w.scanStart); i <= n; ++i) {
            ++positions;
            const Text c = mid(text, i, 1);
            const int64_t p = find(markerText, c);
            if (p == plainCode) {
                out += c;
            } else {
                // With base 3, charOffset and skipAdvance 1 and the second marker at position 4,
                // this writes 5 copies of character 5, and the scan goes on at 6.
                out += repeated(p + base, mid(text, i + charOffset, 1));
                i += skipAdvance;
            }
        }
    } catch (const RuntimeError&) {
        // Raised in the position's own round, after its pump.
        if (!passRounds(s, ui, positions - 1)) {
            // A stop in an earlier round wins over the error, since a round-by-round run would
            // have ended before this position.
            return false;
        }
        ui.pumpMessages();
        throw;
    }
    if (!passRounds(s, ui, positions)) {
        return false;
    }
    text = std::move(out);
    return true;
}

} // namespace korimaru
