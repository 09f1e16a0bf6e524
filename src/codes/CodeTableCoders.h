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

// The encrypt core's length check. The coders drop what they cannot map
// without a word, so a caller that has tested the stop flags (a stopped coder
// returns the empty text) checks the length before it uses the result, so a
// short result is never a shown ciphertext. On the encrypt road the length is
// an invariant (InternalFault): `coded` holds half as many characters as
// `digits` (the encrypt core holds back the last digit of an odd text before
// it codes, so an odd `digits` is itself a fault).
//
// The decrypt road checks no decoded length: a wrong key code brings
// characters outside the table in force to the decoder nearly always, and such
// a text must end where a wrong key is told (the key slice and the integrity
// digits behind it, which the decrypt command's silent first attempt and its
// retry rely on), not as an error of the decoding. A damaged text that loses
// characters there fails those same checks, so it never shows a wrong text.
void requireCodedLength(const Text& digits, const Text& coded);

} // namespace korimaru
