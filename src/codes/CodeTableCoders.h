#pragma once

// The code-table coders: the cipher cores' one pass through the digit-pair
// code tables (DigitPairTables.h), under the table numbered CodeTableNo, which
// the cores set just before the call.
//
// EncodeByCodeTables (the encrypt core) cuts its digit text into units of two
// digits from the first digit on, one unit after the other, and replaces each
// by the table's character: n digits become n/2 characters when n is even.
// DecodeByCodeTables (the decrypt core) turns every character of its text back
// into its two digits: n characters become 2n digits. Under the same
// CodeTableNo each undoes the other.
//
// Both are driven by walks over the hidden digit strings (codes/generated/
// CodeTableWalks.h): the first position, the step and the unit length, and a
// ladder of nineteen bounds compared with CodeTableNo that chooses which of the
// twenty table procedures serves the pass (bound k = 10k + 9: the procedure
// holding tables 10k-10k+9; above every bound, tables 190-199). The walks do
// not depend on the text, so they are taken once per call, at the first unit.
//
// Before its first unit each coder warms up: twelve rounds of a message pump
// and ten DecoyDigitRun draws, whose results are thrown away (a draw can never
// raise: DigitPools.h). Then one message pump per unit, before it is cut, and a
// stop test after its answer is appended: a stop makes the coder return the
// empty text at once (the units already coded are dropped). A unit that the
// table does not hold (a unit cut short by the end of the text, a character
// outside CipherAlphabet) adds nothing, silently: the callers check the
// length of what comes back (below). Walk errors (a position below 1) rise to
// the caller; the generated constants rule them out.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

Text EncodeByCodeTables(Session& s, UiPort& ui, const Text& digits);
Text DecodeByCodeTables(Session& s, UiPort& ui, const Text& coded);

// The callers' length checks. The coders drop what they cannot map without a
// word, so a caller that has tested the stop flags (a stopped coder returns
// the empty text) checks the length before it uses the result, so a short
// result is never a shown ciphertext or plain text. On the encrypt road the
// length is an invariant (InternalFault); on the decrypt road a damaged or
// foreign ciphertext can break it, so it is a run-time error (InvalidArgument)
// that the decrypt core's trap takes as a wrong key or damaged text.
//   requireCodedLength: `coded` holds half as many characters as `digits`
//     (the encrypt core holds back the last digit of an odd text before it
//     codes, so an odd `digits` is itself a fault);
//   requireDecodedLength: `digits` holds twice as many characters as `coded`
//     (a character outside the table in force, as a damaged ciphertext may
//     hold, breaks it).
void requireCodedLength(const Text& digits, const Text& coded);
void requireDecodedLength(const Text& coded, const Text& digits);

} // namespace korimaru
