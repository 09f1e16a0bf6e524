#pragma once

// The one routine behind the twelve pack stages and the one behind the twelve
// unpack stages: each walks its stage's slice of the phrase dictionary.
//
// Pack stage: for each entry of the slice in ascending order, when the working
// text holds the phrase (exact search), every occurrence of it becomes the
// entry's token, left to right without overlaps. Unpack stage: for each entry
// in descending order, every occurrence of the token becomes the phrase.
// Restoring in exactly the reverse order is what undoes a phrase that took
// the character of an earlier token: the later token gives the character back
// before the earlier token is looked for.
//
// The window breathes before stage entry 1 and then every 42 entries (before
// entries 43, 85, …; pack stage 1, with 757 entries, once more before its
// last), never after the last entry; unpack stage 1 breathes before its
// entries 1, 44, 86, …, 716. The stages test no stop flag: once begun they
// run to their end, and they read or write no shared state.

#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

Text packPhraseSlice(UiPort& ui, const Text& text, int stage);
// Whether a pack stage lets the window breathe before its stage entry k (the
// same for every pack stage), and whether unpack stage `stage` does.
bool packPumpsBefore(int32_t k);
bool unpackPumpsBefore(int stage, int32_t k);
Text unpackPhraseSlice(UiPort& ui, const Text& text, int stage);

} // namespace korimaru
