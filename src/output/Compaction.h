#pragma once

// The output compaction: CompactionTable's 2,796 pairs (core/generated/
// CompactionTable.h), each a two-character code of CompactionAlphabet and the
// one character that stands for it, applied in a fixed order.
//
//   CodesToKanji1   pairs 1 up to 1,471:     every occurrence of the code -> its result
//   CodesToKanji2   pairs 1,472 up to 2,796
//   KanjiToCodes1   pairs 2,796 down to 1,326: every occurrence of the result -> its code
//   KanjiToCodes2   pairs 1,325 down to 1
//
// The encrypt side runs CodesToKanji1 then CodesToKanji2, the decrypt side
// KanjiToCodes1 then KanjiToCodes2, which gives back exactly what the encrypt
// side was given as long as that held no result character. The result is
// always that of replacing the pairs one after another in table order (so a
// character between two codes goes to the code that stands earlier in the
// table); it is computed in one pass: a pair is replaced exactly when no
// neighbouring pair of an earlier step was, since a replacement never makes a
// new code.
//
// Each procedure lets the window process its messages once before its first
// step and once after every 42 steps (35 times in all for the first halves,
// 32 for the second), tests no stop flag, never fails and keeps no state.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text CodesToKanji1(Session& s, UiPort& ui, const Text& text);
Text CodesToKanji2(Session& s, UiPort& ui, const Text& text);
Text KanjiToCodes1(Session& s, UiPort& ui, const Text& text);
Text KanjiToCodes2(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
