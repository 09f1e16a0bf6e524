#pragma once

// MarkersToDigits: the nine marker characters of the stored key expressions
// turned into the digits 1-9 they stand for (there is no marker for 0).

#include "runtime/Text.h"
#include "runtime/UiPort.h"
#include "tables/UnveilData.h"

namespace korimaru {

// A copy of `text` with every occurrence of marker k replaced by the digit k,
// for k = 1 to 9 in this order, by exact comparison; the length never changes.
// Lets the window process its messages once, before the replacements. Reads
// no stop flag and raises nothing.
Text MarkersToDigits(UiPort& ui, const Text& text,
                     const DigitMarkers& markers = builtInUnveilData().Markers);

} // namespace korimaru
