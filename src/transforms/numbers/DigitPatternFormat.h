#pragma once

// DigitPatternFormat: a number, given as its decimal text, written through a
// pattern of digits and minus signs. The rule is the system's one
// digit-pattern rule (runtime/Number.h, formatNumber): every "0" is a digit
// place filled from the right, every other pattern character is copied in its
// place, surplus leading digits stand together at the first place, and a
// negative number gets one "-" in front. 7 with "00" gives "07", 123 with
// "0-0" "12-3", 45 with "20" "245", -5 with "10" "-15", 0 with "030" "030".

#include "runtime/Text.h"

namespace korimaru {

Text DigitPatternFormat(const Text& valueText, const Text& pattern);

} // namespace korimaru
