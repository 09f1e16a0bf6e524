#pragma once

// The 999 substitution tables of the pass drivers: table k (1 to 999) is a
// fixed permutation of CipherAlphabet, applied character by character, with
// its exact inverse. The tables are generated data
// (substitution/generated/SubstTables.h); this one mapper applies any of them,
// in either direction.
//
// A table maps every character of CipherAlphabet (compared exactly, code unit
// by code unit) to its image and copies every other code unit unchanged, in
// its place: the result always has the argument's length. Before each
// character it lets the window process its messages once (none for the empty
// text); it tests no stop flag, so a stop never cuts a table short, and it
// raises nothing. The lookup of a character is one index, whatever the table.

#include "runtime/Text.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

inline constexpr int32_t FirstSubstTable = 1;
inline constexpr int32_t LastSubstTable = 999;

// Table `table` forward (SubstForward001 ... SubstForward999). A number
// outside 1-999 names no table: the dispatch passes such texts by; here it is
// an internal fault.
Text SubstForward(UiPort& ui, int32_t table, const Text& text);

// Table `table` inverse (SubstInverse001 ... SubstInverse999): undoes
// SubstForward of the same table for every text.
Text SubstInverse(UiPort& ui, int32_t table, const Text& text);

} // namespace korimaru
