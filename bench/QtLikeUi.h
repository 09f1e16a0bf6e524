#pragma once

// The benchmarks' window: it holds the key code, answers every question with
// Yes and keeps its boxes like NoWindowUi, and its message pump works as the
// Qt window's does (app/QtUi): every pump point reads the ticker's flag, and
// once an interval has passed the next point "pumps" (there are no events to
// process here) and starts the next interval. So the figures include what the
// pump points cost in the program.

#include "platform/PumpTicker.h"
#include "runtime/NoWindowUi.h"

#include <chrono>
#include <cstdint>

namespace korimaru {

class QtLikeUi final : public NoWindowUi {
public:
    explicit QtLikeUi(const Text& key)
        : NoWindowUi({.questionAnswer = MessageAnswer::Yes,
                      .keyCode = key,
                      .now = std::chrono::local_days{std::chrono::year{2025} / 6 / 15} +
                             std::chrono::hours{12}}),
          ticker_(kWindowPumpInterval) {}

    void pumpMessages() override {
        if (!ticker_.due()) {
            return;
        }
        ticker_.clear();
        ++realPumps_;
        ticker_.rearm();
    }

    int64_t passPumpPoints(int64_t count) override {
        if (!ticker_.due()) {
            return count;
        }
        pumpMessages();
        return 1;
    }

    // The pumps that would have let Qt process events.
    int64_t realPumps() const { return realPumps_; }

private:
    PumpTicker ticker_;
    int64_t realPumps_ = 0;
};

} // namespace korimaru
