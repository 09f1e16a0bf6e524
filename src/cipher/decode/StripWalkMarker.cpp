/*
 * Cuts an inserted field out of a text. The leading characters select a start in PoolDigits, the
 * length of the slice found there says how many characters to drop, and the text is joined again
 * from its head and tail.
 */
#include "cipher/decode/StripWalkMarker.h"

#include "cipher/generated/CoreOpeningWalks.h"
#include "runtime/Number.h"

#include <array>

namespace korimaru {

namespace {

// Test i and start i belong together, so both tables must keep the same order and length.
const std::array<const WalkDef*, 10> kTestWalks = {
    &kWalkStripTest1, &kWalkStripTest2, &kWalkStripTest3, &kWalkStripTest4, &kWalkStripTest5,
    &kWalkStripTest6, &kWalkStripTest7, &kWalkStripTest8, &kWalkStripTest9, &kWalkStripTest10};
const std::array<const WalkDef*, 10> kStartWalks = {
    &kWalkStripStart1, &kWalkStripStart2, &kWalkStripStart3, &kWalkStripStart4, &kWalkStripStart5,
    &kWalkStripStart6, &kWalkStripStart7, &kWalkStripStart8, &kWalkStripStart9, &kWalkStripStart10};

} // namespace

Text StripWalkMarker(Session& s, const Text& text) {
    const Text field = left(text, s.walkInt32(kWalkStripFieldWidth));
    int32_t start = 0;
    for (std::size_t i = 0; i < kTestWalks.size(); ++i) {
        if (numberText(s.walkInt32(*kTestWalks[i])) == field) {
            start = s.walkInt32(*kStartWalks[i]);
            break;
        }
    }
    const Text pool = mid(s.PoolDigits, start, s.walkInt32(kWalkFieldLength));
    const int32_t head = toInt32(s.walk(kWalkStripLeftOffset) + s.KeyOffset);
    // With KeyOffset 3, both offsets 1 and a slice of 4 in a text of 20, head is 4, rest 16 and
    // tail 12, so characters 5 to 8 go.
    const int32_t rest = subInt32(len(text), len(pool));
    const int32_t tail = toInt32(rest - (s.walk(kWalkStripRightOffset) + s.KeyOffset));
    return left(text, head) + right(text, tail);
}

Text RelayStripWalkMarker(Session& s, UiPort&, const Text& text) {
    return relay(RelayStripWalkMarkerChain, text,
                 [&](const Text& t) { return StripWalkMarker(s, t); });
}

} // namespace korimaru
