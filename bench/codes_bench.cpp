// The code alphabets and the code-table coders on a digit text of 1,000
// digits, there and back, as the cores run them: one alphabet pass (decoder,
// then encoder; the decoded text holds spaces, so the encoder takes its
// list-box path) and one code-table pass (encoder, then decoder, warm-up
// included). The window's message pump does nothing.

#include "../tests/support/CodesSession.h"
#include "codes/CodeAlphabets.h"
#include "codes/CodeTableCoders.h"

#include <benchmark/benchmark.h>
#include <random>

namespace korimaru {
namespace {

Text benchDigits(size_t n) {
    std::mt19937 rng(1000);
    Text t;
    for (size_t i = 0; i < n; ++i) {
        t += static_cast<char16_t>(u'0' + rng() % 10);
    }
    return t;
}

void BM_AlphabetPass(benchmark::State& state) {
    auto s = testing::codesSession();
    NoWindowUi ui;
    const Text digits = benchDigits(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const Text coded = DigitsToTextA(*s, ui, digits);
        benchmark::DoNotOptimize(TextToDigitsA(*s, ui, coded));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("items = digits");
}
BENCHMARK(BM_AlphabetPass)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CodeTablePass(benchmark::State& state) {
    auto s = testing::codesSession();
    s->CodeTableNo = 199; // the longest ladder: every bound is read
    NoWindowUi ui;
    const Text digits = benchDigits(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const Text coded = EncodeByCodeTables(*s, ui, digits);
        benchmark::DoNotOptimize(DecodeByCodeTables(*s, ui, coded));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("items = digits");
}
BENCHMARK(BM_CodeTablePass)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korimaru
