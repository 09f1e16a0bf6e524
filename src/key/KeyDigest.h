#pragma once

// The key-digest values: what each command derives from the key box's WHOLE
// text (blanks included) before the key-code setup runs, by steps D1-D5:
// PoolDigits, KeyFive, KeyOffset, KeySlice. One set of rules for the encrypt
// command, the decrypt command and its retry. (The other value taken from the
// key, KeyParameter, is commands/KeyParameter.h.)
//
// Every constant of the derivation is a walk over DigitsLong
// (key/generated/KeyDigestWalks.h), evaluated through the session's memo.
// Nothing is trapped here: a key too short for a key position, or a position
// below 1 given to a cut (U+0000 at OffsetCharPos gives q = 0, see
// tools/constgen/walks/KeyDigestWalks.cpp), raises a RuntimeError that the
// calling command's trap reports. With the generated constants every key of
// 5 or more characters made of any other code units derives without error;
// the commands refuse a key code holding U+0000 before they get here.

#include "runtime/Session.h"
#include "runtime/Text.h"
#include "runtime/UiPort.h"
#include "tables/LongDigitPoolRelay.h"

#include <cstdint>
#include <functional>

namespace korimaru {

// ---- The digest derivation, D1-D5 ----

// D3's stage: a keyed rearrangement of the digits of its argument (or the
// empty text when it is stopped). The commands use the two-stream split
// through its relay chain (RelaySplitTwoStreams); tests may give another.
using PoolSplit = std::function<Text(Session&, const Text&)>;

// D1's stage: the stored long digit pool for PoolDigits, which it is handed
// itself (and ignores). The commands reach the pool through its relay chain
// (RelayLongDigitPool); tests may give another to see what it is handed.
using PoolSource = std::function<Text(const Text&)>;

// The steps one by one, for the commands' stop tests (the encrypt command
// tests its flags after D2 and after D3, the decrypt command after D2).
void digestPool(Session& s, const PoolSource& pool = RelayLongDigitPool); // D1: PoolDigits
void digestKeyFive(Session& s, TextView key);                             // D2: KeyFive
// D3: PoolDigits := RelaySplitTwoStreams of PoolDigits (one message pump per
// digit; a stop leaves the empty text the stopped split returns).
void digestSplit(Session& s, UiPort& ui);
void digestSplit(Session& s, const PoolSplit& split);
void digestOffsetAndSlice(Session& s, TextView key); // D4, D5: KeyOffset, KeySlice

// D1-D5 in one go (no stop tests in between).
void keyDigest(Session& s, UiPort& ui, TextView key);
void keyDigest(Session& s, TextView key, const PoolSplit& split);

// ---- The positions the derivation reads (for the validators) ----

// p of D2: where KeyFive starts in PoolDigits.
int32_t keyFiveStart(Session& s, TextView key);
// q of D4: where KeyOffset's digits start in PoolDigits.
int32_t offsetStart(Session& s, TextView key);
// r + 1 of D5: where KeySlice starts in PoolDigits.
int32_t sliceStart(Session& s, TextView key);

} // namespace korimaru
