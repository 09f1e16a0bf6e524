#pragma once

// UnveilStage3: the last unveiling stage, a keyed transposition. Over the
// rounds from a keyed first to a keyed last round number (more rounds than the
// text has characters) it makes two cuts per round: the rotating cut puts the
// last `moved` characters in front of the first n − `dropped`, the reversing
// cut does the same with the moved characters reversed. Every number comes from
// walks over the key (UnveilStage3Walks).

#include "runtime/Session.h"
#include "runtime/UiPort.h"
#include "tables/UnveilData.h"

namespace korimaru {

// Neither `text` nor `key` is changed. Lets the window process its messages
// once at the head of every round and returns the empty text when
// QuitRequested is set after a round's cuts; when no round runs, returns the
// text unchanged. Raises (traps nothing): a walk position below 1, a moved count
// or a kept length below 0 (InvalidArgument), an overflow.
Text UnveilStage3(Session& s, UiPort& ui, const Text& text, const Text& key,
                  const UnveilStage3Walks& walks = builtInUnveilData().Stage3);

// One cut: the last `moved` characters of `t` (reversed when `reverse`)
// followed by its first len(t) − `dropped`. A negative moved count or kept
// length raises InvalidArgument.
Text unveilCut(const Text& t, int32_t moved, int32_t dropped, bool reverse);

} // namespace korimaru
