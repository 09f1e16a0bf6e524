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

// Decodes code page 932 bytes that may hold mistakes (text from the network or
// a file others may have edited): every invalid byte sequence becomes one
// U+FFFD and the rest decodes as usual. An invalid sequence is a byte that is
// no character on its own, a lead byte with a trail byte whose pair has no
// character, or a lead byte without a trail byte; after a lead byte whose pair
// fails, an ASCII byte is read again on its own, so ASCII text right after a
// broken byte (a tag, a marker) is never swallowed.
Text fromCp932Lenient(const std::string& bytes);

} // namespace korimaru
