#pragma once

// The generator's one source of randomness: xoshiro256** seeded through
// SplitMix64, implemented here so that every draw is the same on every
// compiler and standard library (std::uniform_int_distribution and
// std::shuffle are not portable). Each data set draws from its own stream,
// named after the data set, so adding a generator never changes another
// generator's output.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace constgen {

// The fixed seed of korimaru's cipher constants ("korimaru" in ASCII).
inline constexpr uint64_t kMasterSeed = 0x6B6F72696D617275ull;

class Rng {
public:
    explicit Rng(uint64_t seed);

    // The stream of one data set: the master seed mixed with the FNV-1a hash
    // of the stream's name.
    static Rng stream(std::string_view name);

    uint64_t next();

    // Uniform in [0, n), unbiased (rejection sampling); n > 0.
    uint64_t below(uint64_t n);
    // Uniform in [lo, hi], both inclusive; lo <= hi.
    int64_t range(int64_t lo, int64_t hi);

    // Fisher-Yates, from the last element down.
    template <class T> void shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) {
            size_t j = static_cast<size_t>(below(i));
            std::swap(v[i - 1], v[j]);
        }
    }
    template <class T> void shuffle(std::basic_string<T>& v) {
        for (size_t i = v.size(); i > 1; --i) {
            size_t j = static_cast<size_t>(below(i));
            std::swap(v[i - 1], v[j]);
        }
    }

private:
    uint64_t s_[4];
};

} // namespace constgen
