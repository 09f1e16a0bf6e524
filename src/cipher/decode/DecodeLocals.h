#pragma once

// The decrypt core's two zero locals: the count and the byte it hands the
// undo procedures where their encrypt loops read a value the decrypt side
// does not have (SwitchDigit, a fixed 0, a second byte). Both stay 0 for the
// whole core.

#include <cstdint>

namespace korimaru {

inline constexpr int32_t kNoCount = 0;
inline constexpr uint8_t kNoByte = 0;

} // namespace korimaru
