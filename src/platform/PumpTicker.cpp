/*
 * A worker thread sleeps until rearm() or the destructor wakes it, waits out one interval and then
 * raises the flag through tick(); rearmed_ and stopping_ carry the requests to it under mutex_.
 */
#include "platform/PumpTicker.h"

namespace korimaru {

PumpTicker::PumpTicker(std::optional<std::chrono::nanoseconds> interval) {
    if (interval) {
        thread_ = std::thread([this, i = *interval] { run(i); });
    }
}

PumpTicker::~PumpTicker() {
    {
        // Set under the mutex, so the thread cannot test its condition, miss the notify and sleep
        // on while join() waits.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PumpTicker::rearm() {
    clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        rearmed_ = true;
    }
    wake_.notify_one();
}

void PumpTicker::run(std::chrono::nanoseconds interval) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return rearmed_ || stopping_; });
        if (stopping_) {
            return;
        }
        // Taken back before the timed wait, so that finding it true there means a new rearm().
        rearmed_ = false;
        // A rearm() during the interval (a test pumping by hand) starts it
        // again.
        if (wake_.wait_for(lock, interval, [this] { return rearmed_ || stopping_; })) {
            if (stopping_) {
                return;
            }
            continue;
        }
        tick();
    }
}

} // namespace korimaru
