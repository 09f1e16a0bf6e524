#pragma once

// The decrypt core's mirror of the encrypt stretch in
// cipher/encode/SliceAndField.h, and its test of the key code:
//
//   StripWalkMarker (relay 199); KeyUntranspose1 (relay 19);
//   the undo rounds, inside the AltTableStretch (their walks read
//     DigitsLongAlt and give the encrypt rounds' values): from TwoMoveStart up
//     to Len + RoundBias + N' + KeyChecksumValue, each moving the last d2
//     characters to the front, then the last d1, reversed (one permutation's
//     power, as on the encrypt side);
//   the key-slice check: the KeyOffset characters after the first KeyOffset,
//     reversed, must be KeySlice, and the six digits after them the integrity
//     digits of the rest; both are taken out and the text reversed;
//   the length check: a whole number of character chunks.
//
// Refusals (each clears the status line and sets AbortOrError; the text is
// then to be dropped):
//   - key slice or integrity digits: while DecryptAttempt is not 0 (the
//     command's first attempt) nothing else, so the command can try again;
//     otherwise one wrong key code counted, "データが正しくない、もしくは鍵コード
//     が違います。" and, from the fifth, "5回以上鍵コードを間違えると一旦終了しない
//     と使用できません。";
//   - length: the same in either attempt: the planned step (one) counted and
//     "データが正しくない、または鍵コードが違います。".
// Nothing here releases CommandBusy: only the command's own end does.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop or a refusal ended the stretch.
bool decodeSliceAndField(Session& s, UiPort& ui, Text& text);

// The undo rounds alone, inside their stretch; false on a stop.
bool undoTwoMoveRounds(Session& s, UiPort& ui, Text& text);
// The undo rounds a text of `length` characters runs with the session's key
// values (read inside the stretch, as the rounds read them).
int64_t undoTwoMoveRoundsFor(Session& s, int32_t length);
// The key-slice and length checks alone, refusals included; false on a refusal.
bool checkKeySlice(Session& s, UiPort& ui, Text& text);

} // namespace korimaru
