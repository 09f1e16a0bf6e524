/*
 * Expands a 64-bit seed into four state words and draws numbers from them. Both below and range
 * get their values through next, so every draw advances the same state and the order of calls
 * decides the results.
 */
#include "Rng.h"

#include <stdexcept>

namespace constgen {
namespace {

uint64_t splitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

uint64_t fnv1a(std::string_view s) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

} // namespace

Rng::Rng(uint64_t seed) {
    uint64_t state = seed;
    for (uint64_t& word : s_) {
        word = splitMix64(state);
    }
}

Rng Rng::stream(std::string_view name) {
    return Rng(kMasterSeed ^ fnv1a(name));
}

uint64_t Rng::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] changes, for the xor into s_[2] further down.
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

uint64_t Rng::below(uint64_t n) {
    if (n == 0) {
        throw std::logic_error("Rng::below(0)");
    }
    // Reject the top partial block so every residue is equally likely.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % n + 1) % n;
    // For n = 10, 2^64 leaves remainder 6, so the top 6 values are drawn again; a power of two
    // rejects nothing.
    for (;;) {
        uint64_t x = next();
        if (x <= limit) {
            return x % n;
        }
    }
}

int64_t Rng::range(int64_t lo, int64_t hi) {
    if (lo > hi) {
        throw std::logic_error("Rng::range: empty range");
    }
    // For range(-2, 3) this adds a draw from below(6), 0 to 5, to -2.
    return lo + static_cast<int64_t>(below(static_cast<uint64_t>(hi - lo) + 1));
}

} // namespace constgen
