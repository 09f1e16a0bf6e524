#include "cipher/encode/FiveStreamSplit.h"

#include "cipher/CoreStages.h"
#include "cipher/generated/FiveStreamWalks.h"
#include "runtime/Number.h"
#include "transforms/numbers/NumberRounds.h"
#include "transforms/rounds/RoundPower.h"

#include <array>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 5> kTriggers = {&kWalkFiveDealTrigger1, &kWalkFiveDealTrigger2,
                                                 &kWalkFiveDealTrigger3, &kWalkFiveDealTrigger4,
                                                 &kWalkFiveDealTrigger5};
const std::array<const WalkDef*, 5> kRuns = {&kWalkFiveDealRun1, &kWalkFiveDealRun2,
                                             &kWalkFiveDealRun3, &kWalkFiveDealRun4,
                                             &kWalkFiveDealRun5};

// The constants of the shift of one stream.
struct ShiftWalks {
    const WalkDef* start;
    const WalkDef* run;
    const WalkDef* threshold;
    const WalkDef* step;
    const WalkDef* fixed;
};
// Streams 1, 3 and 5.
const std::array<ShiftWalks, 3> kShifts = {{
    {&kWalkStreamShiftStartEnc1, &kWalkStreamShiftRunEnc1, &kWalkStreamShiftThreshold1,
     &kWalkStreamShiftStepEnc1, &kWalkStreamShiftFixedEnc1},
    {&kWalkStreamShiftStartEnc3, &kWalkStreamShiftRunEnc3, &kWalkStreamShiftThreshold3,
     &kWalkStreamShiftStepEnc3, &kWalkStreamShiftFixedEnc3},
    {&kWalkStreamShiftStartEnc5, &kWalkStreamShiftRunEnc5, &kWalkStreamShiftThreshold5,
     &kWalkStreamShiftStepEnc5, &kWalkStreamShiftFixedEnc5},
}};

// ShiftStreamDigits: every position from k0 on (one pump and a stop test
// each) read as a number becomes v + s below the threshold and the fixed
// digit otherwise. The run read as that number is one character long (the
// walk plan's check holds it to 1), so it is the one-character read of
// mapPositions. False on a stop.
bool ShiftStreamDigits(Session& s, UiPort& ui, Text& stream, const ShiftWalks& w) {
    const double threshold = s.walk(*w.threshold);
    const double step = s.walk(*w.step);
    const double fixed = s.walk(*w.fixed);
    return mapPositions(s, ui, stream, s.walkInt32(*w.start), s.walkInt32(*w.run), [&](double v) {
        const double d = toInt32(v);
        return numberText(threshold > d ? d + step : fixed);
    });
}

} // namespace

bool splitFiveStreams(Session& s, UiPort& ui, Text& text) {
    const int32_t n = len(text);
    const int32_t first = s.walkInt32(kWalkFiveDealStart);
    // The deal's pump points and stop tests, one per position.
    if (!passRounds(s, ui, int64_t{n} - first + 1)) {
        text.clear();
        return false;
    }
    std::array<int32_t, 5> triggers{};
    std::array<int32_t, 5> runs{};
    for (std::size_t k = 0; k < 5; ++k) {
        triggers[k] = s.walkInt32(*kTriggers[k]);
        runs[k] = s.walkInt32(*kRuns[k]);
    }
    const int32_t step = s.walkInt32(kWalkFiveDealStep);
    int32_t counter = s.walkInt32(kWalkFiveDealCounter);
    std::array<Text, 5> streams;
    for (int64_t p = first; p <= n; ++p) {
        counter = addInt32(counter, step);
        for (std::size_t k = 0; k < 5; ++k) {
            if (counter == triggers[k]) {
                streams[k] += mid(text, p, runs[k]);
                if (k == 4) {
                    counter = 0;
                }
                break;
            }
        }
    }
    for (std::size_t k = 0; k < kShifts.size(); ++k) {
        Text& stream = streams[2 * k];
        if (!stream.empty() && !ShiftStreamDigits(s, ui, stream, kShifts[k])) {
            text.clear();
            return false;
        }
    }
    text = streams[0] + reversed(streams[1]) + streams[2] + reversed(streams[3]) + streams[4];
    return true;
}

bool insertNumberRounds(Session& s, UiPort& ui, Text& text) {
    text = RelayInsertNumberRounds(s, ui, text);
    return !s.stopRequested();
}

} // namespace korimaru
