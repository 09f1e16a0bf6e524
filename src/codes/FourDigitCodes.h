#pragma once

// The four-digit code form the four code alphabets share.
//
// A code is exactly four ASCII digits, "0000"-"9999". In an alphabet whose
// order is a character list L (7,240 characters, CodeCharSet in that
// alphabet's order):
//   - "0000"-"7239" (the single codes) stand for the character L[k];
//   - "7240"-"9999" (the space codes) stand for a space followed by L[j],
//     j = code - 7240, so only L[0..2759] have a space form.
// The alphabet's code table is the positional reading of its list: one
// source, so the decoder (code to character) and the encoder (character to
// code, through the list's reverse index) agree code for code.
//
// The table is held as eight members by code range, the ranges among which
// the decoder chooses by a group's numeric value:
//
//   member  codes          decoder sends value v
//   1       0000-1250      v <= 1250
//   2       1251-2500      1250 < v <= 2500
//   3       2501-3750      ...
//   4       3751-5000
//   5       5001-6250
//   6       6251-7500      (6251-7239 single, 7240-7500 space codes)
//   7       7501-8750      (space codes)
//   8       8751-9999      v > 8750
//
// A member answers a text that is exactly one of its own codes with the
// code's text and returns every other text unchanged (another member's code,
// a blank, a sign, full-width digits, another length).

#include "runtime/StartupTables.h"
#include "runtime/Text.h"

#include <cstdint>

namespace korimaru {

inline constexpr int32_t kSingleCodes = 7240;     // "0000"-"7239"
inline constexpr int32_t kSpaceCodeBase = 7240;   // code of a space followed by L[0]
inline constexpr int32_t kSpaceCodedChars = 2760; // L[0..2759] have a space form
inline constexpr int kCodeTableMembers = 8;

// The member (1-8) the decoder sends a group of value `v` to: the first of
// the limits 1250, 2500, ..., 8750 that v does not exceed, else 8.
int CodeTableMember(double v);

// Alphabet code table member `member` (1-8) of the alphabet whose order is
// `list` (CodeToCharA1-CodeToCharA8 with CharListA, ... CodeToCharD1-
// CodeToCharD8 with CharListD). Reads nothing else, never pumps, never tests
// a stop flag. A list that start-up has not built is an internal fault.
Text AlphabetCodeToChar(const CharList& list, int member, const Text& group);

// Appends `code` as the "0000" pattern writes it: four digits for 0-9999,
// five from 10000, "-0001" for -1.
void appendFourDigitCode(Text& out, int32_t code);

} // namespace korimaru
