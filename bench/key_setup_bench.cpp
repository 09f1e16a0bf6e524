// The key-code setup (SetKeyCode, through the encrypt command's jump relays)
// with a 7- and a 38-character key code, on the benchmarks' Qt-like window.
//
//  - BM_SetKeyCode: a session that has set up a key before (its walks are
//    memoised, as they are from a run's first command on);
//  - BM_SetKeyCodeFirst: the first setup of a fresh session, which works out
//    every walk of the setup once.
//
// The key digest the commands derive before the setup runs outside the timing.

#include "../tests/property/KeySetupRun.h"
#include "../tests/support/StartedSession.h"
#include "QtLikeUi.h"

#include <benchmark/benchmark.h>

namespace korimaru {
namespace {

const Text kShortKey = u"鍵は七文字です";                                  // 7 characters
const Text kLongKey = u"Long key コード 2025 長い鍵ｶｷﾞ ＦＵＬＬ wide!?!!"; // 38 of every kind

const Text& keyOf(const benchmark::State& state) {
    return state.range(0) == 7 ? kShortKey : kLongKey;
}

void BM_SetKeyCode(benchmark::State& state) {
    const Text& key = keyOf(state);
    QtLikeUi ui(key);
    auto s = testing::startedSession(ui.localNow());
    testing::setUpKey(*s, ui, key); // the digest, and a first setup
    for (auto _ : state) {
        RelaySetKeyCodeEnc(*s, ui, &KeyTransposeRounds);
        benchmark::DoNotOptimize(s->DerivedKey);
    }
    if (s->AbortOrError || len(key) != state.range(0)) {
        state.SkipWithError("the setup failed");
    }
    state.counters["derived key digits"] = static_cast<double>(len(s->DerivedKey));
}

void BM_SetKeyCodeFirst(benchmark::State& state) {
    const Text& key = keyOf(state);
    QtLikeUi ui(key);
    for (auto _ : state) {
        state.PauseTiming();
        auto s = testing::startedSession(ui.localNow());
        s->KeyCode = key;
        digestPool(*s);
        digestKeyFive(*s, key);
        digestSplit(*s, ui);
        digestOffsetAndSlice(*s, key);
        s->KeyParameter = keyParameterOf(key);
        state.ResumeTiming();
        RelaySetKeyCodeEnc(*s, ui, &KeyTransposeRounds);
        benchmark::DoNotOptimize(s->DerivedKey);
    }
}

BENCHMARK(BM_SetKeyCode)->Arg(7)->Arg(38)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetKeyCodeFirst)->Arg(7)->Arg(38)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korimaru
