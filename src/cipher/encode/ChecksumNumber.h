#pragma once

// The encrypt core's digit substitution and checksum number, right after the
// count-prefix run coding: the text goes through SubstituteDigits (its relay
// chain), the core's second decoy warm-up runs (the key code's length plus two
// rounds, tables/DigitPools.h), then one number is written into the text after
// its first q characters:
// the last d characters of the decimal text of KeyChecksumValue when a test
// on walk values holds, 0 otherwise (CountChecksumWalks.h). The constants make
// the test fail, so the number is 0 for every key code: no digit of the key
// checksum is ever written into a ciphertext. It is one character, which is
// what CutWalkBlock takes out again on the decrypt side
// (cipher/decode/ChecksumNumberUndo.h); the decrypt side drops it unread.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

// False when a stop ended the substitution or came in the warm-up (the text
// is then to be dropped): the insertion never runs on the empty text a stop
// leaves. `keyLengthByte` is the key code's length the core took at its start.
bool substituteDigitsAndChecksum(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte);

// The number written for a source test outcome: the last `digits` characters
// of the decimal text of `checksum` read back as a 16-bit number when the test
// holds (negative digits raise InvalidArgument, 0 TypeMismatch), 0 when it
// fails.
int16_t checksumNumber(int16_t checksum, bool sourceTestHolds, int32_t digits);

// The number the walk values pick for KeyChecksumValue.
int16_t checksumNumber(Session& s);

// The text's first q characters, the number, then the text after its first k
// characters (q = k: nothing is lost). A text shorter than k raises
// InvalidArgument.
Text insertChecksumNumber(Session& s, const Text& text);

} // namespace korimaru
