#pragma once

// SHA-256 of a byte string, as `sha256sum` prints it (64 lower-case hex
// digits). The generator pins the files it reads from installed packages with
// it, so a changed input fails loudly instead of silently changing the data.

#include <string>
#include <string_view>

namespace constgen {

std::string sha256Hex(std::string_view bytes);

} // namespace constgen
