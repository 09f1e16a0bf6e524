#pragma once

// What the code alphabets' decoders and encoders share inside codes/ (not for
// callers outside the folder: they use CodeAlphabets.h).

#include "runtime/StartupTables.h"
#include "runtime/Text.h"

#include <cstdint>

namespace korimaru {

// The value of a group of exactly four ASCII digits, else -1.
int32_t fourDigitCodeValue(TextView group);

// Appends what alphabet code table member `member` answers for `group`.
void appendAlphabetCode(Text& out, const CharList& list, int member, TextView group);

} // namespace korimaru
