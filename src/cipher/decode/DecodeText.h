#pragma once

// The decrypt core, the mirror of the encrypt core (cipher/encode/EncodeText.h),
// reached only through RelayDecodeText (cipher/CoreRelays.h). It undoes the
// encrypt core's stages in the reverse order:
//
//   key bytes (cipher/CoreFrame.h), taken before errors are trapped;
//   KeyUntransposeRounds, WalkTransposeArgs4, UnshuffleRounds4, the merge
//     (cipher/decode/ClosingUndo.h): the first stop test comes after
//     KeyUntransposeRounds, none before it;
//   CutWalkBlock and the digit unsubstitution
//     (cipher/decode/ChecksumNumberUndo.h);
//   the count-prefix runs expanded (cipher/decode/ExpandCountPrefixRuns.h);
//   the cut-and-mark stretch undone (cipher/decode/CutAndMarkUndo.h);
//   the code-table decoding and the held digit, CodeTableNo := the core key
//     byte (cipher/decode/HeldDigitDecoding.h);
//   the three-cut stretch undone (cipher/decode/ThreeCutUndo.h);
//   the number rounds undone and the five streams merged (the short-text
//     refusal; cipher/decode/FiveStreamMerge.h);
//   the formatted group undone, the shuffle-and-shift rounds undone
//     (cipher/decode/UnshuffleShift.h);
//   the derived key removed (cipher/decode/TenCaseUndo.h);
//   the ten-case digit substitution undone (cipher/decode/TenCaseUndo.h);
//   the alternate-digit stretch undone (cipher/decode/AltFiveCutUndo.h);
//   StripWalkMarker, KeyUntranspose1, the undo rounds, the key-slice and
//     length checks (cipher/decode/SliceAndField.h);
//   the opening stretch undone and the marked runs expanded
//     (cipher/decode/OpeningUndo.h).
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
