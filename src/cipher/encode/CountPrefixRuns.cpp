/*
 * Codes runs of equal characters in a single left-to-right pass, comparing each position with what
 * lies ahead and holding back output until a run ends. The walk values that steer it are read
 * before the loop, and the result grows in a separate string. The caller's text is replaced only
 * when the pass completes, and emptied on a stop.
 */
#include "cipher/encode/CountPrefixRuns.h"

#include "cipher/RunMarkMembers.h"
#include "cipher/generated/CountChecksumWalks.h"
#include "runtime/Check.h"
#include "runtime/Number.h"

namespace korimaru {

int32_t longestCodedRun(Session& s) {
    return addInt32(s.walkInt32(markWalks(RunMarkMember::Third).threshold), 1);
}

bool countPrefixRuns(Session& s, UiPort& ui, Text& text) {
    KORIMARU_CHECK(len(text) <= kMaxCountPrefixText, "text too long for the count-prefix coder");
    const int32_t n = len(text);
    const int32_t first = s.walkInt32(kWalkCountFirstEnc);
    const int32_t unit = s.walkInt32(kWalkCountUnitEnc);
    const int32_t lookOffset = s.walkInt32(kWalkCountLookOffsetEnc);
    const int32_t lookLength = s.walkInt32(kWalkCountLookLengthEnc);
    const int32_t step = s.walkInt32(kWalkCountStepEnc);
    const int32_t reset = s.walkInt32(kWalkCountResetEnc);
    const int32_t threshold = s.walkInt32(kWalkCountThresholdEnc1);
    const int32_t lastThreshold = s.walkInt32(kWalkCountThresholdEnc2);
    const int32_t offset = s.walkInt32(kWalkCountOffsetEnc1);
    const int32_t lastOffset = s.walkInt32(kWalkCountOffsetEnc2);

    const int32_t longestRun = longestCodedRun(s);
    Text out;
    const auto writeCount = [&](int32_t written) {
        KORIMARU_CHECK(written <= longestRun, "a run longer than the third marking leaves");
        out += numberText(written);
    };
    int32_t count = first;
    const int32_t bound = addInt32(n, first);
    for (int32_t i = s.walkInt32(kWalkCountStartEnc); i <= bound; i = addInt32(i, 1)) {
        ui.pumpMessages();
        const Text piece = mid(text, i, unit);
        // Nothing lies ahead of the last position, so the run still open is settled here, with a
        // threshold and an offset of its own.
        if (i >= n) {
            // The last unit closes the loop.
            if (lastThreshold <= count) {
                writeCount(addInt32(count, lastOffset));
            }
            out += piece;
            break;
        }
        const CharSlot ahead(mid(text, addInt32(i, lookOffset), lookLength));
        // Inside a run only the count grows; the character waits for the run's last position, so
        // that the count lands in front of it. "aab" writes nothing at the first a, "2a" at the
        // second and "b" at the end.
        if (ahead.text() == piece) {
            count = addInt32(count, step);
        } else {
            if (threshold <= count) {
                writeCount(addInt32(count, offset));
            }
            out += piece;
            // The opening run counts from `first`, each later one from `reset`.
            count = reset;
        }
        if (s.stopRequested()) {
            text.clear();
            return false;
        }
    }
    text = std::move(out);
    return true;
}

} // namespace korimaru
