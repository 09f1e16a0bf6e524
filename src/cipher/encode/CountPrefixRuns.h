#pragma once

// The encrypt core's count-prefix run coding, right after the third run
// marking: every run of k >= 2 equal characters becomes the decimal text of k
// followed by one copy of the character; a single character is copied as it
// is. No key value enters it (CountChecksumWalks.h holds its constants).
//
// The text that reaches it holds no decimal digit (code-table characters, at
// most one held-digit letter and run markers), so every digit of the result
// belongs to a count: that is what cipher/decode/ExpandCountPrefixRuns.h
// relies on to expand them again.
//
// One message pump per position, a stop test after every position but the
// last.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// The longest text the coder takes, and so the longest text the expansion may
// give back. The encrypt core hands it a few hundred characters (under 700 at
// strength 4 for a plain text of 25 characters); the expansion refuses any
// result past the bound, so a wrong key code or a damaged ciphertext can never
// ask for gigabytes.
inline constexpr int32_t kMaxCountPrefixText = 10'000;

// The longest run the coder is handed, and so the largest count it writes
// and the largest the expansion reads: the third run marking leaves no run
// longer than its threshold + 1 (a marker's character followed by the rest of
// a run too short to be marked again). The expansion refuses a larger count.
int32_t longestCodedRun(Session& s);

// False when a stop ended it (the text is then to be dropped).
bool countPrefixRuns(Session& s, UiPort& ui, Text& text);

} // namespace korimaru
