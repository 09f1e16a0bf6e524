#pragma once

// The 200 digit-pair code tables 0-199 (codes/generated/DigitPairCodeTables.h):
// each pairs the 100 codes "00"-"99" one to one with the 100 characters of
// CipherAlphabet. Table t is one list of 100 characters (character n is the
// one the code n stands for); the character-to-code direction is its inverse,
// derived from the same list at compile time, so the two directions can never
// disagree.
//
// The table procedures hold ten consecutive tables each and are named after
// the first: CodeToChar0 holds tables 0-9, CodeToChar10 tables 10-19, ...,
// CodeToChar190 tables 190-199, and CharToCode0-CharToCode190 their inverses.
// Here one function per direction serves all twenty, given the procedure's
// first table number. A procedure reads the table number (CodeTableNo) once:
// when it is none of its ten, the answer is the empty text and the unit is
// not looked at; otherwise the whole unit is compared exactly (same length,
// same code units; no trimming, no case or width folding) with the table's
// keys, and a unit that is no key gives the empty text too. Nothing pumps,
// tests a stop flag or raises.

#include "runtime/Text.h"

#include <cstdint>

namespace korimaru {

inline constexpr int kDigitPairTableCount = 200;
inline constexpr int kTablesPerProcedure = 10;

// CodeToChar<first>: the CipherAlphabet character (a text of one character)
// that the unit, exactly one code "00"-"99", stands for under table
// `codeTableNo`, or the empty text. `first` is 0, 10, ..., 190.
Text CodeToChar(int first, uint8_t codeTableNo, const Text& unit);

// CharToCode<first>: the code (two ASCII digits) of the unit, exactly one
// CipherAlphabet character, under table `codeTableNo`, or the empty text.
Text CharToCode(int first, uint8_t codeTableNo, const Text& unit);

// The same look-ups for the coders' loops, without building a text: the
// character, or 0 for none; the code 0-99, or -1 for none.
char16_t codeToCharUnit(int first, uint8_t codeTableNo, TextView unit);
int codeOfCharUnit(int first, uint8_t codeTableNo, TextView unit);

} // namespace korimaru
