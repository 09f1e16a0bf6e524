// The five-stream split and merge, and the number rounds after them, on
// digit texts of the lengths the cores reach. The number rounds run with the
// most rounds any key code can give (RoundBias = KeyOffset = 255, about 520
// rounds, each one digit longer); their count does not depend on the text.
// The window's pump costs what the Qt window's costs (QtLikeUi).

#include "../tests/support/StartedSession.h"
#include "CoreBenchInputs.h"
#include "QtLikeUi.h"
#include "cipher/decode/FiveStreamMerge.h"
#include "cipher/encode/FiveStreamSplit.h"
#include "transforms/numbers/NumberRounds.h"

#include <benchmark/benchmark.h>

namespace korimaru {
namespace {

void BM_FiveStreamSplitAndMerge(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = testing::startedSession(ui.localNow());
    const Text text = benchDigitText(state.range(0));
    for (auto _ : state) {
        Text t = text;
        benchmark::DoNotOptimize(splitFiveStreams(*s, ui, t) && mergeFiveStreams(*s, ui, t));
    }
}
BENCHMARK(BM_FiveStreamSplitAndMerge)->Arg(200)->Arg(2500)->Unit(benchmark::kMicrosecond);

void BM_NumberRoundsAndUndo(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = testing::startedSession(ui.localNow());
    s->RoundBias = 255;
    s->KeyOffset = 255;
    s->NumberByteA = 137;
    const Text text = benchDigitText(state.range(0));
    for (auto _ : state) {
        const Text forward = InsertNumberRounds(*s, ui, text);
        benchmark::DoNotOptimize(UndoInsertNumberRounds(*s, ui, forward));
    }
    state.counters["rounds"] = static_cast<double>(insertNumberRoundCount(*s));
}
BENCHMARK(BM_NumberRoundsAndUndo)->Arg(200)->Arg(2500)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korimaru
