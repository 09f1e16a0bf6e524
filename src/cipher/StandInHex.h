#pragma once

// What the encrypt core and the decrypt core carry until their stretches land:
// each character as four lowercase hexadecimal digits, so that, like the real
// core's output, the text holds no blank, line end or other character a
// ciphertext may not hold, and a check character over the text, so that a
// changed, missing or moved character shows.

#include "runtime/Text.h"

#include <optional>

namespace korimaru {

Text toHex(const Text& text);
std::optional<Text> fromHex(TextView digits);
char16_t checkOf(TextView text);

} // namespace korimaru
