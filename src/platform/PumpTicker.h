#pragma once

// PumpTicker: when the window's next real message pump is due.
//
// The cipher passes some 10^8 pump points in a worst-case command, so a pump
// point may cost no more than one relaxed atomic load: due(). A thread of the
// ticker's own sets the flag one interval after the window's last real pump
// (rearm()), so the window gets a real pump at the first pump point after
// each interval, however densely or sparsely the cipher passes them. While
// the window is not pumping at all (idle in its event loop, or inside a real
// pump), the thread sleeps and wakes nobody.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace korimaru {

// How long the window's message pump waits after a real pump before the next:
// short enough for the stop button to answer at once, long enough for the
// cipher to do real work in between.
inline constexpr std::chrono::milliseconds kWindowPumpInterval{10};

class PumpTicker {
public:
    // Due at once (the first pump point is a real pump), then `interval` after
    // every rearm(). Without an interval no thread runs and only tick() sets
    // the flag (tests step the pump by hand).
    explicit PumpTicker(std::optional<std::chrono::nanoseconds> interval);
    ~PumpTicker();

    PumpTicker(const PumpTicker&) = delete;
    PumpTicker& operator=(const PumpTicker&) = delete;

    // Whether a real pump is due. Any thread may ask; it orders nothing.
    bool due() const noexcept { return due_.load(std::memory_order_relaxed); }

    // The window pumps now: nothing is due again until an interval after the
    // next rearm(). Pump points met meanwhile (inside the pump) stay cheap.
    void clear() noexcept { due_.store(false, std::memory_order_relaxed); }

    // The real pump has ended: the next one is due one interval from now.
    void rearm();

    // Makes a real pump due now.
    void tick() noexcept { due_.store(true, std::memory_order_relaxed); }

private:
    void run(std::chrono::nanoseconds interval);

    std::atomic<bool> due_{true};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool rearmed_ = false;  // guarded by mutex_
    bool stopping_ = false; // guarded by mutex_
    std::thread thread_;
};

} // namespace korimaru
