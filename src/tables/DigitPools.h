#pragma once

// The stored digit pools: LongDigitPool, which the commands make PoolDigits
// of, and DecoyDigitRun, the run of decoy digits the cores' warm-up loops draw
// and throw away.

#include "runtime/Session.h"
#include "runtime/Text.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// The stored pool of 1,002 digits (its nine pieces joined), the same at every
// call; the argument is ignored.
Text LongDigitPool(const Text& ignored);

// A run of the 225-digit decoy pool: at most g × h digits from position
// Int((a × b × c + d + e) × r + f), where a to h are walk digits over the
// hidden digit strings and DigitSetA (the same with DigitsLongAlt in force) and
// r in [0, 1) is the caller's random draw. The argument is ignored. The
// constants keep the start within 1..225 for every r in [0, 1), so it never
// raises for such an r; an r outside [0, 1) may make the start leave 1..255
// (Overflow) or be 0 (InvalidArgument). Changes no state.
Text DecoyDigitRun(Session& s, const Text& ignored, double r);

// A decoy warm-up: `rounds` rounds (twelve in the round transforms and the
// code-table coders; the key code's length plus two in the encrypt core),
// each a message pump and ten DecoyDigitRun draws thrown away. The draws only
// choose which decoy digits are read and dropped, so a fixed spread over
// [0, 1) does what random ones would, and nothing of the cipher changes. Tests
// no stop flag: a stop pressed in one of its pumps is seen by the caller's
// next test.
inline constexpr int32_t kDecoyWarmUpRounds = 12;
void decoyWarmUp(Session& s, UiPort& ui, int32_t rounds = kDecoyWarmUpRounds);

} // namespace korimaru
