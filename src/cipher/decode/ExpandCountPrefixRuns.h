#pragma once

// The decrypt core's expansion of the count-prefix runs, right after the
// digit unsubstitution: every decimal count (a first digit 1-9 and every digit
// after it) and the character after it become that many copies of the
// character. A text without any digit 1-9 comes back unchanged.
//
// Counts are read from left to right, each once: a count of 21 or 32 comes
// back whole, and copies of a character are never read as a count again. For
// every text the encrypt core hands cipher/encode/CountPrefixRuns.h (runs of
// at most longestCodedRun characters, what the third run marking leaves) this
// is the same as handling the smallest first digit first (it is not for a
// longer run: 21Q), and the loop always ends.
//
// One message pump per count and per character probed after its first digit.
// A count with nothing after it, a count above longestCodedRun (no coder
// writes one) or a result longer than kMaxCountPrefixText raises
// InvalidArgument: a wrong key code or a damaged text ends as a failed
// decryption, never as a request for gigabytes.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// False when a stop ended it (the text is then to be dropped).
bool expandCountPrefixRuns(Session& s, UiPort& ui, Text& text);

} // namespace korimaru
