#pragma once

// A source of single-precision random numbers x with 0 <= x < 1, seeded from
// the clock. An interface, so tests can choose the numbers.

#include <cstdint>
#include <random>

namespace korimaru {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual float nextSingle() = 0;
};

// A generator seeded from the clock when it is made.
class ClockSeededRandom final : public RandomSource {
public:
    ClockSeededRandom();
    float nextSingle() override;

private:
    std::mt19937 engine_;
};

} // namespace korimaru
