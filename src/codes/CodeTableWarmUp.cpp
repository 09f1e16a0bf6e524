#include "codes/CodeTableWarmUp.h"

#include "tables/DigitPools.h"

#include <chrono>

namespace korimaru {

namespace {

constexpr int kWarmUpRounds = 12;
constexpr int kDrawsPerRound = 10;

// One number in [0, 1) from the clock, reseeded at every draw as the decoy
// runs ask (SplitMix64 of the clock's ticks). Its value never matters: the
// runs are thrown away, and DecoyDigitRun cannot fail for any draw in [0, 1).
double clockDraw() {
    auto x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<double>(x >> 11) * 0x1.0p-53;
}

} // namespace

void codeTableWarmUp(Session& s, UiPort& ui, const Text& text) {
    for (int round = 0; round < kWarmUpRounds; ++round) {
        ui.pumpMessages();
        for (int k = 0; k < kDrawsPerRound; ++k) {
            (void)DecoyDigitRun(s, text, clockDraw());
        }
    }
}

} // namespace korimaru
