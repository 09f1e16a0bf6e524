#pragma once

// The encrypt core: the long fixed composition of stages between the packed
// plain text and the output layers, reached only through RelayEncodeText
// (cipher/CoreRelays.h). Built so far, in order:
//
//   key bytes (cipher/CoreFrame.h), taken before errors are trapped;
//   a stop test;
//   the opening stretch (cipher/encode/OpeningPipeline.h);
//   key slice, two-move rounds, KeyTranspose1, leading-digit field
//     (cipher/encode/SliceAndField.h);
//   CodeTableNo := the core key byte.
//
// The stages after the field land stretch by stretch; until then the text
// goes from the field straight to the end.
//
// A stop gives the empty text. A run-time error (or a failed invariant check)
// in any stage ends the core in its error handling: the status line emptied,
// DerivedKey emptied, "エンコードエラー。" (no box while the program closes),
// AbortOrError set, the empty text returned; an error after a user's stop
// ends as that stop, with no box. DigitsLong is in force again whatever way
// the core ends. The key bytes' error (a key code under seven characters)
// goes to the command.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text EncodeText(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
