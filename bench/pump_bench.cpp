// What one pump point costs the cipher: the Qt-like window's pump (one relaxed
// load of the ticker's flag, through UiPort's virtual call), next to the pump
// it replaced (a read of the coarse monotonic clock at every point), and a
// run of 200,000 points passed in bulk (runtime/PumpRounds.h).

#include "QtLikeUi.h"
#include "runtime/PumpRounds.h"

#include <benchmark/benchmark.h>
#include <ctime>

namespace korimaru {
namespace {

// The former pump: the clock read at every point, a real pump 10 ms after the
// last one.
class ClockReadingUi final : public NoWindowUi {
public:
    void pumpMessages() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
        const int64_t now = int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
        if (now - lastPump_ < 10000000) {
            return;
        }
        lastPump_ = now;
    }

private:
    int64_t lastPump_ = 0;
};

void passPoints(benchmark::State& state, UiPort& ui) {
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            ui.pumpMessages();
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel("items = pump points");
}

void BM_PumpPoint(benchmark::State& state) {
    QtLikeUi ui(u"");
    passPoints(state, ui);
}

void BM_PumpPointReadingTheClock(benchmark::State& state) {
    ClockReadingUi ui;
    passPoints(state, ui);
}

// The 200,000 rounds of a worst-case KeyUntranspose4, a stop test after each.
void BM_PumpRounds(benchmark::State& state) {
    QtLikeUi ui(u"");
    Session s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pumpRounds(s, ui, 1, 200000, 1));
    }
    state.SetItemsProcessed(state.iterations() * 200000);
    state.SetLabel("items = rounds");
}

BENCHMARK(BM_PumpPoint);
BENCHMARK(BM_PumpPointReadingTheClock);
BENCHMARK(BM_PumpRounds);

} // namespace
} // namespace korimaru
