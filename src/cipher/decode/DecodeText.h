#pragma once

// The decrypt core, the mirror of the encrypt core (cipher/encode/EncodeText.h),
// reached only through RelayDecodeText (cipher/CoreRelays.h). Built so far, in
// order:
//
//   key bytes (cipher/CoreFrame.h), taken before errors are trapped;
//   a stop test;
//   StripWalkMarker, KeyUntranspose1, the undo rounds, the key-slice and
//     length checks (cipher/decode/SliceAndField.h);
//   the opening stretch undone and the marked runs expanded
//     (cipher/decode/OpeningUndo.h).
//
// Until the stages after the field land, the text goes from the start
// straight to StripWalkMarker.
//
// A stop gives the empty text (a stop during the final expansion keeps what
// it expanded). The refusals are cipher/decode/SliceAndField.h's. A run-time
// error (or a failed invariant check) ends the core in its error handling:
// one wrong key code counted, the status line emptied, "デコードエラーまたは
// 鍵コードが違います。" (no box while the program closes), DecryptAttempt 0,
// DecryptAbort and AbortOrError set, DerivedKey emptied, the empty text
// returned; an error after a user's stop ends as that stop, counted nowhere.
// DigitsLong is in force again whatever way the core ends. The core never
// releases CommandBusy. The key bytes' error (a key code under seven
// characters) goes to the command.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text DecodeText(Session& s, UiPort& ui, const Text& text);

} // namespace korimaru
