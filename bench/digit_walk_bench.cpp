// DigitWalk: a 100-step walk evaluated uncached, and the memoised lookup.

#include "runtime/DigitWalk.h"
#include "runtime/WalkBuilder.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace korimaru;

// Deterministic digits (a small LCG), so every run measures the same walk.
Text digits(std::size_t n, uint32_t seed) {
    // The top byte of the seed picks each digit, because the low bits of a generator modulo 2^32
    // repeat after short periods; the unsigned arithmetic wraps by definition.
    Text t(n, u'0');
    for (auto& c : t) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char16_t>(u'0' + (seed >> 24) % 10);
    }
    return t;
}

// Builds the input the three benchmarks share. The constructor follows the walk itself while
// building it, since each step's constant depends on the digit the step before it read.
struct WalkSetup {
    std::unique_ptr<StartupTables> tables = std::make_unique<StartupTables>();
    std::vector<Text> setA;
    WalkFixedTexts fixed;
    std::vector<WalkOp> ops;

    explicit WalkSetup(int steps) {
        tables->DigitsShort = digits(170, 1);
        tables->DigitsLong = digits(1002, 2);
        tables->DigitsLongAlt = digits(1002, 3);
        tables->Generation = 1;
        for (int i = 0; i < 10; ++i) {
            setA.push_back(digits(13 + i % 5, 10 + i));
        }
        for (int i = 0; i < 10; ++i) {
            fixed.SetA[i] = setA[i];
        }
        // A chain cycling DigitsLong, DigitsShort and the set strings, each
        // step a·x + b with a in 1..9, b tuned so the read lands inside.
        const WalkSources s = WalkSources::of(*tables, fixed);
        WalkBuilder w;
        WalkBuilder::Reg r = w.read(WalkSource::DigitsLong, 500);
        // Walk positions count from 1, so the read at 500 takes index 499. From here x holds the
        // digit the walk has just read.
        int32_t x = s[WalkSource::DigitsLong][499] - u'0';
        uint32_t seed = 7;
        for (int k = 1; k < steps; ++k) {
            const WalkSource src = k % 3 == 0   ? WalkSource::DigitsLong
                                   : k % 3 == 1 ? WalkSource::DigitsShort
                                                : digitSetA(k % 10);
            const auto size = static_cast<int32_t>(s[src].size());
            seed = seed * 1664525u + 1013904223u;
            // The multiplier is 1 to 9 and the target a position from 1 to the source's size.
            const int32_t a = 1 + static_cast<int32_t>((seed >> 20) % 9);
            const int32_t target = 1 + static_cast<int32_t>((seed >> 8) % size);
            // The constant cancels a * x, so the read lands exactly on target: with x = 7, a = 4
            // and target = 30 it is 2, and 4 * 7 + 2 = 30. It can be negative, down to -80.
            r = w.step(src, r, a, target - a * x);
            x = s[src][target - 1] - u'0';
        }
        ops = w.take();
    }
};

void BM_WalkUncached100Steps(benchmark::State& state) {
    const WalkSetup setup(100);
    const WalkSources sources = WalkSources::of(*setup.tables, setup.fixed);
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateWalk(setup.ops, sources));
    }
    state.counters["steps"] = 100;
    // Inverting the rate gives seconds per step instead of steps per second.
    state.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 100,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkUncached100Steps);

void BM_WalkEvaluatorMiss100Steps(benchmark::State& state) {
    const WalkSetup setup(100);
    WalkEvaluator evaluator(setup.fixed);
    const WalkDef def{0, setup.ops, "bench"};
    for (auto _ : state) {
        // Without this, every iteration after the first would find the memoised value; the
        // clearing is part of the measured time.
        evaluator.clear();
        benchmark::DoNotOptimize(evaluator.value(*setup.tables, def));
    }
}
BENCHMARK(BM_WalkEvaluatorMiss100Steps);

void BM_WalkEvaluatorHit(benchmark::State& state) {
    const WalkSetup setup(100);
    WalkEvaluator evaluator(setup.fixed);
    const WalkDef def{0, setup.ops, "bench"};
    // Evaluates the walk once before timing, so the loop measures lookups only.
    evaluator.value(*setup.tables, def);
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluator.value(*setup.tables, def));
    }
}
BENCHMARK(BM_WalkEvaluatorHit);

} // namespace
