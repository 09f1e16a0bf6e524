#pragma once

// CutWalkBlock: the decrypt side's cut of one block. It keeps the first a
// characters of the text and its last (length - c) characters, dropping the
// characters a + 1 to c; a (two walk values) and c (five walk values) depend
// on no input, so the same positions drop in every call. No loop, no message
// pump, no stop test. A text shorter than c raises InvalidArgument; nothing
// is trapped.
//
// With the generated constants (CutWalkBlockWalks.h) a is the head the
// encrypt core writes its one-character checksum number after and c = a + 1,
// so the cut takes exactly that number out.

#include "runtime/Session.h"

namespace korimaru {

Text CutWalkBlock(Session& s, const Text& text);

} // namespace korimaru
