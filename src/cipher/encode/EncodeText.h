#pragma once

// The encrypt core: the long fixed composition of stages between the packed
// plain text and the output layers, reached only through RelayEncodeText
// (cipher/CoreRelays.h). In order:
//
//   key bytes (cipher/CoreFrame.h), taken before errors are trapped;
//   a stop test;
//   the decoy warm-up: the key code's length plus two rounds
//     (tables/DigitPools.h);
//   the opening stretch: marked-run coding, the opening key-code
//     transpositions, the code-alphabet passes, the common tail
//     (cipher/encode/OpeningPipeline.h);
//   key slice, two-move rounds, KeyTranspose1, leading-digit field
//     (cipher/encode/SliceAndField.h);
//   the five-cut rounds of the alternate-digit stretch
//     (cipher/encode/AltFiveCut.h);
//   the ten-case digit substitution (cipher/encode/TenCaseDigitSubst.h);
//   the derived-key insertion (cipher/encode/DerivedKeyInsertion.h);
//   the shuffle-and-shift rounds and the formatted group
//     (cipher/encode/ShuffleShift.h);
//   the five-stream split and the number rounds
//     (cipher/encode/FiveStreamSplit.h);
//   three-cut rounds, number insertion, two-stream split
//     (cipher/encode/ThreeCutStretch.h);
//   the held digit and the code-table coding, CodeTableNo := the core key
//     byte (cipher/encode/HeldDigitCoding.h);
//   the cut-and-mark stretch (cipher/encode/CutAndMarkStretch.h);
//   the count-prefix run coding (cipher/encode/CountPrefixRuns.h);
//   the digit substitution, the second decoy warm-up and the checksum
//     number (cipher/encode/ChecksumNumber.h);
//   the closing split and shuffle, the closing cut rounds and
//     KeyTransposeRounds (cipher/encode/ClosingStretch.h);
//   CodeTableNo := the core key byte.
//
// The decrypt core (cipher/decode/DecodeText.h) undoes the stages in the
// reverse order.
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
