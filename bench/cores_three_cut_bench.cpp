// The cores' stretch between the number rounds and the held digit on digit
// texts of the lengths the cores reach, with the most rounds any key code
// gives (RoundBias = KeyOffset = 255): BM_ThreeCutStretchAndUndo runs both
// roads as the cores do (the three-cut rounds and WalkTransposeRounds2 as
// permutation powers); BM_ThreeCutRoundsLiteral runs the encrypt rounds one
// cut and one pump after the other, for comparison. The window's pump costs
// what the Qt window's costs (QtLikeUi).

#include "../tests/support/StartedSession.h"
#include "CoreBenchInputs.h"
#include "QtLikeUi.h"
#include "cipher/CoreStages.h"
#include "cipher/decode/ThreeCutUndo.h"
#include "cipher/encode/ThreeCutStretch.h"
#include "runtime/Number.h"
#include "transforms/generated/ThreeCutWalks.h"

#include <benchmark/benchmark.h>

namespace korimaru {
namespace {

std::unique_ptr<Session> worstSession(QtLikeUi& ui) {
    auto s = testing::startedSession(ui.localNow());
    s->RoundBias = 255;
    s->KeyOffset = 255;
    return s;
}

void BM_ThreeCutStretchAndUndo(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = worstSession(ui);
    const Text text = benchDigitText(state.range(0));
    for (auto _ : state) {
        Text t = text;
        benchmark::DoNotOptimize(threeCutStretch(*s, ui, t) && undoThreeCutStretch(*s, ui, t));
    }
    state.counters["rounds"] = static_cast<double>(threeCutRoundsFor(*s, len(text)));
}
BENCHMARK(BM_ThreeCutStretchAndUndo)->Arg(200)->Arg(2500)->Unit(benchmark::kMicrosecond);

void BM_ThreeCutRoundsLiteral(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = worstSession(ui);
    const Text text = benchDigitText(state.range(0));
    const WalkDef* cuts[] = {&kWalkThreeCutCutEnc1, &kWalkThreeCutCutEnc2, &kWalkThreeCutCutEnc3};
    const WalkDef* keeps[] = {&kWalkThreeCutKeepEnc1, &kWalkThreeCutKeepEnc2,
                              &kWalkThreeCutKeepEnc3};
    for (auto _ : state) {
        Text t = text;
        const int32_t bound = addInt32(addInt32(len(t), s->RoundBias), s->KeyOffset);
        for (int64_t k = s->walkInt32(kWalkThreeCutStartEnc); k <= bound; ++k) {
            ui.pumpMessages();
            for (int m = 0; m < 3; ++m) {
                const int64_t tail = len(t) - int64_t{s->walkInt32(*cuts[m])};
                const int32_t head = s->walkInt32(*keeps[m]);
                t = m == 1 ? rotateCut(t, head, tail) : reverseMoveCut(t, head, tail);
            }
            if (s->stopRequested()) {
                break;
            }
        }
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_ThreeCutRoundsLiteral)->Arg(200)->Arg(2500)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korimaru
