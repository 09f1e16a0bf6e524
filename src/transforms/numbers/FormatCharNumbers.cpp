/*
 * Rewrites a text character by character, copying small values and expanding larger ones through a
 * number pattern. The length's remainder selects a row of walks, and one shared loop, runCase,
 * then does the work for that row. The relay entry runs the same selection on the text its chain
 * delivers.
 */
#include "transforms/numbers/FormatCharNumbers.h"

#include "runtime/Number.h"
#include "runtime/Relay.h"
#include "transforms/generated/FormatCharNumbersWalks.h"

#include <array>

namespace korimaru {

namespace {

inline constexpr RelayChain RelayFormatCharNumbersChain = RelayChain::reversing(10, 1, 10);

// The walks of one case: its loop bounds and its round constants.
struct FormatCase {
    const WalkDef* endOffset; // null: the loop ends at the text's length
    const WalkDef* step;
    const WalkDef* start;
    const WalkDef* slice;
    const WalkDef* less;
    const WalkDef* threshold;
    const WalkDef* shift;
    const WalkDef* pattern;
    const WalkDef* tail; // null: no tail
};

// Rows stand in the order in which FormatCharNumbers tests its case values. Case 1 has neither an
// end offset nor a tail, and runCase tests both pointers before it uses them.
constexpr std::array<FormatCase, 3> kCases = {{
    {nullptr, &kWalkFormatStep1, &kWalkFormatStart1, &kWalkFormatSlice1, &kWalkFormatLess1,
     &kWalkFormatThreshold1, &kWalkFormatShift1, &kWalkFormatPattern1, nullptr},
    {&kWalkFormatEndOffset2, &kWalkFormatStep2, &kWalkFormatStart2, &kWalkFormatSlice2,
     &kWalkFormatLess2, &kWalkFormatThreshold2, &kWalkFormatShift2, &kWalkFormatPattern2,
     &kWalkFormatTailLength2},
    {&kWalkFormatEndOffset3, &kWalkFormatStep3, &kWalkFormatStart3, &kWalkFormatSlice3,
     &kWalkFormatLess3, &kWalkFormatThreshold3, &kWalkFormatShift3, &kWalkFormatPattern3,
     &kWalkFormatTailLength3},
}};

Text runCase(Session& s, UiPort& ui, const Text& text, const FormatCase& c) {
    const int32_t n = len(text);
    // End, step and start are worked out once, before the loop; the slice, threshold and other
    // round walks are evaluated again at each position.
    const int32_t end = c.endOffset ? subInt32(n, s.walkInt32(*c.endOffset)) : n;
    const int32_t step = s.walkInt32(*c.step);
    Text out;
    // The sign of the step selects the end test, so a case may run backwards from a high start to
    // a low end. A step of 0 would leave i in place, so the step walks must not give 0.
    for (int32_t i = s.walkInt32(*c.start); step >= 0 ? i <= end : i >= end;
         i = addInt32(i, step)) {
        ui.pumpMessages();
        const CharSlot holder(mid(text, i, s.walkInt32(*c.slice)));
        const double value = readNumber(holder.text());
        // The test and the written number use separate constants. With less 3, threshold 4 and
        // shift -900, 6 gives 3 and is copied, while 7 gives 4 and is written as 907. The leading
        // 9 marks an expanded unit, since a 9 in the input is itself expanded.
        if (checkFinite(value - s.walk(*c.less)) >= s.walk(*c.threshold)) {
            const int32_t number = toInt32(checkFinite(value - s.walk(*c.shift)));
            out += formatNumber(static_cast<double>(number), s.walkText(*c.pattern));
        } else {
            out += holder.text();
        }
        if (c.tail) {
            // The tail comes from the whole input, not from the current unit, so the same
            // characters follow each unit.
            out += right(text, s.walkInt32(*c.tail));
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return out;
}

} // namespace

Text FormatCharNumbers(Session& s, UiPort& ui, const Text& text) {
    const double remainder =
        static_cast<double>(modInt32(len(text), s.walkInt32(kWalkFormatCaseDivisor)));
    if (remainder == s.walk(kWalkFormatCase1)) {
        return runCase(s, ui, text, kCases[0]);
    }
    if (remainder == s.walk(kWalkFormatCase2)) {
        return runCase(s, ui, text, kCases[1]);
    }
    if (remainder == s.walk(kWalkFormatCase3)) {
        return runCase(s, ui, text, kCases[2]);
    }
    // Reached when the remainder equals none of the three case values; the input is dropped, not
    // passed through.
    return {};
}

Text RelayFormatCharNumbers(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayFormatCharNumbersChain, text,
                 [&](const Text& t) { return FormatCharNumbers(s, ui, t); });
}

} // namespace korimaru
