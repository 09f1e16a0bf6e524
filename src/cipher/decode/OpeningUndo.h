#pragma once

// The decrypt core's closing stretch: it undoes the encrypt core's opening
// stretch (cipher/encode/OpeningPipeline.h) in the reverse order and ends with
// the marked-run expansion (cipher/decode/ExpandMarkedRuns.h).
//
//   strength 2-4: from numbers; from alphabet D; unsubstitute
//   untranspose 1; unmix 1; from numbers; reverse; merge; reverse
//   strength 2: A (order 2); 3: B (order 3), A (order 3); 4: C, B (order 4), A (order 4)
//   unmix 1; untranspose 1; unmix 2; marked-run expansion
//
// Every undone pass starts with its alphabet and untranspose 2 and ends with
// from numbers; the three steps between come in a fixed order per pass and
// strength:
//   A order 2: merge, unsubstitute, reverse    (the exact mirror)
//   A order 3: merge, reverse, unsubstitute
//   A order 4: unsubstitute, merge, reverse
//   B order 3: merge, unsubstitute, reverse
//   B order 4: merge, reverse, unsubstitute    (the exact mirror)
//   C:         merge, unsubstitute, reverse
// The orders that are not the mirror give the same text because
// UnsubstituteDigits maps each character by itself, whatever its position, and
// so commutes with the reversal and with the two-stream merge.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False when a stop ended the stretch before the expansion (the text is then
// to be dropped). A stop during the expansion keeps the text expanded so far.
bool decodeOpening(Session& s, UiPort& ui, Text& text);

} // namespace korimaru
