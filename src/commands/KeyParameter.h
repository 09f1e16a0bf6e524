#pragma once

// KeyParameter, the round multiplier of the key-code transpositions (10-99),
// from one character of the key box's whole text: character 3 for a key of
// even length, character 4 for one of odd length. With v its code + 32768
// (0-65535): 22 (even length) or 23 (odd) when v's units digit is 0; else the
// last two digits of v when its tens digit is not 0; else 10 times the units
// digit.

#include "runtime/Text.h"

#include <cstdint>

namespace korimaru {

// Raises InvalidArgument for a key too short to hold the character.
uint8_t keyParameterOf(TextView key);

// The rule above with another character and other values for a units digit of
// 0: character `evenPosition` (even length) or the one after it (odd length),
// and `evenWhenZero` (even length) or one more (odd length). Raises
// InvalidArgument for a key too short to hold the character.
int32_t keyCharacterNumber(TextView key, int32_t evenPosition, int32_t evenWhenZero);

} // namespace korimaru
