/*
 * Hands the decimal text and the pattern straight to formatNumber.
 */
#include "transforms/numbers/DigitPatternFormat.h"

#include "runtime/Number.h"

namespace korimaru {

Text DigitPatternFormat(const Text& valueText, const Text& pattern) {
    return formatNumber(valueText, pattern);
}

} // namespace korimaru
