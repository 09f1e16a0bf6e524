// The shuffle-and-shift rounds of the encrypt core with the key values that
// make the most rounds (RoundBias + KeyOffset = 255, NumberByteA 255): about
// 510 outer rounds, each with Len + 255 inner rounds of three cuts and a digit
// shift over the text. BM_ShuffleShiftRounds runs them as the cores do (each
// outer round's inner rounds as one permutation power, pumps passed in bulk);
// BM_ShuffleShiftRoundsLiteral runs every cut and pump one after the other,
// for comparison on the same text. The window's pump costs what the Qt
// window's costs (QtLikeUi).

#include "../tests/support/LiteralShuffleShift.h"
#include "../tests/support/StartedSession.h"
#include "CoreBenchInputs.h"
#include "QtLikeUi.h"
#include "cipher/encode/ShuffleShift.h"

#include <benchmark/benchmark.h>

namespace korimaru {
namespace {

std::unique_ptr<Session> mostRoundsSession(const UiPort& ui) {
    auto s = testing::startedSession(ui.localNow());
    s->KeyCode = kBenchLongKey;
    s->NumberByteA = 255;
    s->KeyOffset = 100;
    s->RoundBias = 155;
    return s;
}

void BM_ShuffleShiftRounds(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = mostRoundsSession(ui);
    const Text text = benchDigitText(state.range(0));
    for (auto _ : state) {
        Text t = text;
        benchmark::DoNotOptimize(shuffleShiftRounds(*s, ui, t));
    }
}
BENCHMARK(BM_ShuffleShiftRounds)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ShuffleShiftRoundsLiteral(benchmark::State& state) {
    QtLikeUi ui(kBenchLongKey);
    auto s = mostRoundsSession(ui);
    const Text text = benchDigitText(state.range(0));
    Text fast = text;
    shuffleShiftRounds(*s, ui, fast);
    if (testing::literalRounds(*s, ui, text) != fast) {
        state.SkipWithError("the literal rounds differ from the cores' rounds");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(testing::literalRounds(*s, ui, text));
    }
}
BENCHMARK(BM_ShuffleShiftRoundsLiteral)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korimaru
