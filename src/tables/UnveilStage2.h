#pragma once

// UnveilStage2: the second unveiling stage, a keyed digit code. From a keyed
// start position to the end of the text, the digit value of each character is
// looked up among ten keyed case values, and the matching case's keyed output
// number is appended as decimal text. Characters before the start, and those
// whose value matches no case, give nothing. Every number comes from walks over
// the key (UnveilStage2Walks).

#include "runtime/Session.h"
#include "runtime/UiPort.h"
#include "tables/UnveilData.h"

namespace korimaru {

// Neither `text` nor `key` is changed. Lets the window process its messages
// once per position and returns the empty text when QuitRequested is set at
// the end of a round. Raises (traps nothing): a walk position below 1 or a
// start position of 0 (InvalidArgument), an overflow.
Text UnveilStage2(Session& s, UiPort& ui, const Text& text, const Text& key,
                  const UnveilStage2Walks& walks = builtInUnveilData().Stage2);

} // namespace korimaru
