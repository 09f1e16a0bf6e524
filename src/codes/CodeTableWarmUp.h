#pragma once

// The warm-up both code-table coders run before their first unit (see
// CodeTableCoders.h): twelve rounds, each a message pump and ten DecoyDigitRun
// draws whose results are thrown away. Tests no stop flag.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

void codeTableWarmUp(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
