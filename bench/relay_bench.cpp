// The relay engine's own cost: the long chains with a trivial worker, so what
// is measured is the links (one call and one moved result each).

#include "runtime/Relay.h"

#include <benchmark/benchmark.h>

namespace korimaru {
namespace {

const Text kText = u"暗号化する文字列 plain text of 25 chars";

void runPlain(benchmark::State& state, int32_t links) {
    const RelayChain chain = RelayChain::plain(links);
    for (auto _ : state) {
        Text result = relay(chain, kText, [](const Text& t) { return t; });
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * links);
    state.SetLabel("items = links");
}

// RelayKeyDigitStringChain's length and the core chains'.
void BM_RelayPlain1000(benchmark::State& state) {
    runPlain(state, 1000);
}
void BM_RelayPlain1999(benchmark::State& state) {
    runPlain(state, 1999);
}

// The core chains' own shape: two reversing links, head and bottom.
void BM_RelayReversing1000(benchmark::State& state) {
    const RelayChain chain = RelayChain::reversing(1000, 1, 1000);
    for (auto _ : state) {
        Text result = relay(chain, kText, [](const Text& t) { return t; });
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The key-code setup's jump relays.
void BM_JumpRelay20(benchmark::State& state) {
    int calls = 0;
    for (auto _ : state) {
        jumpRelay(JumpRelayChain(20), [&] { ++calls; });
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * 20);
}

BENCHMARK(BM_RelayPlain1000);
BENCHMARK(BM_RelayPlain1999);
BENCHMARK(BM_RelayReversing1000);
BENCHMARK(BM_JumpRelay20);

} // namespace
} // namespace korimaru
