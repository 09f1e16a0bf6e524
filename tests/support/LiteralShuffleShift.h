#pragma once

// The encrypt core's shuffle-and-shift rounds step by step, one cut, pump and
// stop test after the other: what the cores' rounds (run as permutation
// powers) must equal. Header only (tests and benchmarks).

#include "cipher/CoreStages.h"
#include "cipher/generated/ShuffleShiftWalks.h"
#include "runtime/Number.h"

namespace korimaru::testing {

inline Text literalRounds(Session& s, UiPort& ui, Text t) {
    t = reversed(t);
    const int32_t bound =
        s.walkInt32(kWalkShufOuterTermEnc) + s.RoundBias + s.KeyOffset + s.NumberByteA;
    const WalkDef* heads[] = {&kWalkShufHeadEnc1, &kWalkShufHeadEnc2, &kWalkShufHeadEnc3};
    const WalkDef* tails[] = {&kWalkShufTailEnc1, &kWalkShufTailEnc2, &kWalkShufTailEnc3};
    for (int32_t m = s.walkInt32(kWalkShufOuterStartEnc); m <= bound; ++m) {
        ui.pumpMessages();
        const int32_t inner = len(t) + s.RoundBias + s.KeyOffset;
        for (int32_t j = s.walkInt32(kWalkShufInnerStartEnc); j <= inner; ++j) {
            ui.pumpMessages();
            for (int c = 0; c < 3; ++c) {
                const int32_t h = s.walkInt32(*heads[c]);
                const int64_t r = len(t) - int64_t{s.walkInt32(*tails[c])};
                t = c == 1 ? rotateCut(t, h, r) : reverseMoveCut(t, h, r);
            }
            if (s.stopRequested()) {
                return {};
            }
        }
        Text y;
        for (int32_t i = s.walkInt32(kWalkShufStartEnc); i <= len(t); ++i) {
            ui.pumpMessages();
            const double v = readNumber(CharSlot(mid(t, i, s.walkInt32(kWalkShufSlice))).text());
            y += numberText(s.walk(kWalkShufThreshold) > v ? v + s.walk(kWalkShufStepEnc)
                                                           : s.walk(kWalkShufFixedEnc));
            if (s.stopRequested()) {
                return {};
            }
        }
        t = y;
    }
    return t;
}

} // namespace korimaru::testing
