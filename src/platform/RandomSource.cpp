#include "platform/RandomSource.h"

#include <chrono>

namespace korimaru {

ClockSeededRandom::ClockSeededRandom()
    : engine_(static_cast<std::mt19937::result_type>(
          std::chrono::system_clock::now().time_since_epoch().count())) {}

float ClockSeededRandom::nextSingle() {
    // 24 random bits over 2^24: every value is exact in a float and below 1.
    constexpr uint32_t Steps = 1u << 24;
    std::uniform_int_distribution<uint32_t> draw(0, Steps - 1);
    return static_cast<float>(draw(engine_)) / static_cast<float>(Steps);
}

} // namespace korimaru
