// PumpTicker: due at once, then one interval after every rearm(); a ticker
// without an interval is due only when ticked.

#include "platform/PumpTicker.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace korimaru {
namespace {

using namespace std::chrono_literals;

TEST(PumpTicker, IsDueAnIntervalAfterEveryRearm) {
    PumpTicker ticker(20ms);
    EXPECT_TRUE(ticker.due()); // the first pump point pumps
    for (int pump = 0; pump < 3; ++pump) {
        ticker.clear();
        ticker.rearm();
        const auto rearmed = std::chrono::steady_clock::now();
        while (!ticker.due() && std::chrono::steady_clock::now() - rearmed < 5s) {
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(ticker.due());
        EXPECT_GE(std::chrono::steady_clock::now() - rearmed, 20ms);
    }
}

TEST(PumpTicker, WithoutAnIntervalOnlyATickMakesItDue) {
    PumpTicker ticker(std::nullopt);
    ticker.clear();
    ticker.rearm();
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(ticker.due());
    ticker.tick();
    EXPECT_TRUE(ticker.due());
}

TEST(PumpTicker, GoesAwayWhileWaiting) {
    // Destroyed in the middle of an interval, and while nothing is rearmed.
    {
        PumpTicker ticker(10s);
        ticker.rearm();
    }
    { PumpTicker ticker(10ms); }
    SUCCEED();
}

} // namespace
} // namespace korimaru
