#pragma once

// Sessions whose hidden digit strings are drawn at random from a seed. Over
// them the walks give other constants than the committed strings do: a
// stage's steps can then be checked against a literal model of them in the
// states the committed constants never reach (a negative sum, an overflow, a
// case no key code takes). The model reads the constants through the same
// walks; it never calls the stage itself. Header only.

#include "runtime/RuntimeError.h"
#include "support/StartedSession.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

namespace korimaru::testing {

// `n` decimal digits drawn from `rng` (its raw output, so the same on every
// standard library).
inline Text rawRandomDigits(std::mt19937_64& rng, int n) {
    Text t;
    for (int i = 0; i < n; ++i) {
        t += static_cast<char16_t>(u'0' + rng() % 10);
    }
    return t;
}

// A session over hidden digit strings drawn from `seed`.
inline std::unique_ptr<Session> randomTablesSession(uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto s = targetSession();
    s->Tables.DigitsShort = rawRandomDigits(rng, 170);
    s->Tables.DigitsLong = rawRandomDigits(rng, 1002);
    s->Tables.DigitsLongAlt = rawRandomDigits(rng, 1002);
    s->Tables.Generation = seed + 2;
    return s;
}

// Whether `check` holds on `s` without raising (a walk that raises is a
// constant no procedure could run with).
inline bool holdsWithoutRaising(Session& s, const std::function<bool(Session&)>& check) {
    try {
        return check(s);
    } catch (const RuntimeError&) {
        return false;
    }
}

} // namespace korimaru::testing
