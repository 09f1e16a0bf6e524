#pragma once

// The four strengths: the strength list's items and the letter that carries
// the strength inside a ciphertext.

#include "runtime/Text.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace korimaru {

// The strength list's items, strength 1 to 4.
inline constexpr std::array<std::u16string_view, 4> StrengthItems = {u"暗号強度1", u"暗号強度2",
                                                                     u"暗号強度3", u"暗号強度4"};

// The strength an item names (exact comparison), 0 for any other text.
uint8_t strengthOfItem(TextView text);

// The letter put in front of the encrypt core's output: "I" for strength 1,
// "k" for 2, "Z" for 3, "q" for any other (4).
char16_t strengthLetter(uint8_t strength);

// The strength a letter stands for: "I" 1, "k" 2, "Z" 3, any other character 4
// (exact comparison).
uint8_t strengthOfLetter(char16_t letter);

} // namespace korimaru
