#pragma once

// A number both the first key-code transposition and the commands' count
// separator take from the key box's whole text (blanks included): the key's
// length K, plus Int(K / 3), plus one decimal digit of each of the key's
// first seven characters. For character p, v is its UTF-16 code unit plus
// 32,768 below U+8000 and minus 32,768 from U+8000 on (0-65,535); the digit
// is the tens digit of v at the odd positions 1, 3, 5, 7 and the hundreds
// digit at the even positions 2, 4, 6 (0 when v is too short to have it). A
// position beyond the key's end counts as a blank (v = 32,800: 0 at an odd
// position, 8 at an even one), so the empty key gives 24.

#include "runtime/Text.h"

#include <cstdint>

namespace korimaru {

int32_t keyDigitSum(TextView key);

} // namespace korimaru
