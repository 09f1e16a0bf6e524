#pragma once

// BuildDigitTables: the three hidden digit strings DigitsShort (170 digits),
// DigitsLong and DigitsLongAlt (1,002 each), built from their stored sources.
// For each, in this order: the first stored piece reversed and the others
// joined after it, every DigitFiller character removed (one message pump per
// filler character), the window cut out (from character 21, 31 or 33; 170,
// 1,002 or 1,002 characters) and unveiled (UnveilDigits).
//
// Start-up runs it once; the cipher cores' error handling runs it again when
// the copy of DigitsLong they hold is not 1,002 characters long. Every build
// gives the same strings: it uses nothing but stored constants.

#include "runtime/Session.h"
#include "runtime/UiPort.h"
#include "tables/UnveilData.h"

namespace korimaru {

// Assigns s.Tables.DigitsShort, DigitsLong and DigitsLongAlt in this order,
// each as a whole at the end of its own pipeline, and bumps
// s.Tables.Generation with each (the walk memo then forgets what it read).
// After DigitsShort and after DigitsLong it returns at once when QuitRequested
// is set: the strings not yet built keep what they held, and the one just built
// may be empty. Traps no error: an error leaves the string being built as it
// was and passes on to the caller.
void BuildDigitTables(Session& s, UiPort& ui);
void BuildDigitTables(Session& s, UiPort& ui, const HiddenDigitSources& sources,
                      const UnveilData& data);

// The cleaned window of one stored source: its pieces assembled, the filler
// removed, the window cut. (For the generator and the tests.)
Text digitSourceWindow(UiPort& ui, std::span<const TextView> pieces, TextView filler, int32_t start,
                       int32_t length);

// Where each string's window starts in its cleaned source, and its length.
inline constexpr int32_t kDigitsShortWindowStart = 21;
inline constexpr int32_t kDigitsShortLength = 170;
inline constexpr int32_t kDigitsLongWindowStart = 31;
inline constexpr int32_t kDigitsLongLength = 1002;
inline constexpr int32_t kDigitsLongAltWindowStart = 33;

} // namespace korimaru
