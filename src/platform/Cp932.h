#pragma once

// Code page 932 (Windows Shift-JIS) through iconv: the start-up page body, the
// notice log and the cipher's character repertoire are all defined over it.

#include "runtime/Text.h"

#include <optional>
#include <string>

namespace korimaru {

// Encodes to code page 932; nullopt when a character has no code there.
std::optional<std::string> toCp932(TextView text);

// Decodes code page 932 bytes; nullopt when the bytes are not valid there.
std::optional<Text> fromCp932(const std::string& bytes);

} // namespace korimaru
