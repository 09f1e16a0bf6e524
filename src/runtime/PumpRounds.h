#pragma once

// The message pumps of a long round loop, passed in bulk.
//
// Many stages repeat a fixed permutation for thousands of rounds, letting the
// window process its messages at the start of every round and testing the
// stop flags after every round (or every n-th). The text itself is permuted
// once, by the power of the round (output/PositionPermutation.h); what is left
// of the loop is its pumps and its stop tests, and the number of rounds done
// when a stop ends it. pumpRounds() gives exactly that number and passes
// exactly the pump points the loop would, but asks the window only a few
// times (UiPort::passPumpPoints), so a loop of 200,000 rounds costs about as
// much as one pump.
//
// It relies on two things the program guarantees: only the window's handlers
// (run inside a real pump) set a stop flag while a stage runs, and a stop flag,
// once set, stays set until the command ends.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// The loop
//
//     while (done < rounds) {
//         if (done % testEvery == 0 && s.stopRequested()) break;
//         ui.pumpMessages();
//         ++done;
//     }
//
// that is: `done` rounds have passed already (their pumps included, the test
// after the last of them not yet made), every further round starts with a pump
// point, and the flags are tested after every `testEvery`-th round (counted
// from the first). Returns the rounds done: `rounds`, or fewer when a stop
// ended the loop at a test. `testEvery` must be at least 1.
int64_t pumpRounds(Session& s, UiPort& ui, int64_t done, int64_t rounds, int64_t testEvery = 1);

// `count` pump points in a row with no stop test among them (a scan that lets
// the window breathe before every item it reads), passed in bulk. None when
// `count` is 0 or less.
void passPumps(UiPort& ui, int64_t count);

} // namespace korimaru
