// The start-up table build: the whole build as the road runs it (character
// lists and the three hidden digit strings), the digit strings alone (what a
// core's rebuild costs), and one unveiling of DigitsLong.

#include "runtime/NoWindowUi.h"
#include "runtime/Session.h"
#include "tables/BuildDigitTables.h"
#include "tables/BuildStartupTables.h"
#include "tables/UnveilDigits.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace korimaru;

void BM_StartupTableBuild(benchmark::State& state) {
    NoWindowUi ui;
    for (auto _ : state) {
        auto s = std::make_unique<Session>();
        const StartupTablesOutcome outcome = runStartupTableBuild(*s, ui);
        if (outcome.result != StartupTablesResult::Built) {
            state.SkipWithError(outcome.detail.c_str());
            break;
        }
        benchmark::DoNotOptimize(s->Tables.DigitsLongAlt.data());
    }
}
BENCHMARK(BM_StartupTableBuild)->Unit(benchmark::kMillisecond);

void BM_RebuildDigitTables(benchmark::State& state) {
    NoWindowUi ui;
    auto s = std::make_unique<Session>();
    for (auto _ : state) {
        BuildDigitTables(*s, ui);
        benchmark::DoNotOptimize(s->Tables.DigitsLong.data());
    }
}
BENCHMARK(BM_RebuildDigitTables)->Unit(benchmark::kMillisecond);

void BM_UnveilDigitsLong(benchmark::State& state) {
    NoWindowUi ui;
    auto s = std::make_unique<Session>();
    const Text window =
        digitSourceWindow(ui, builtInDigitSources().Long, builtInUnveilData().DigitFiller,
                          kDigitsLongWindowStart, kDigitsLongLength);
    for (auto _ : state) {
        benchmark::DoNotOptimize(UnveilDigits(*s, ui, window));
    }
}
BENCHMARK(BM_UnveilDigitsLong)->Unit(benchmark::kMicrosecond);

} // namespace
