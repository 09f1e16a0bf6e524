/*
 * Replaces each digit of the reversed text by the output of the first case whose compare value
 * equals it. The cases are a table of walk and sum pointers, evaluated afresh through the session
 * at every position. The result grows in a separate text and reaches the caller only after the
 * last position.
 */
#include "cipher/encode/TenCaseDigitSubst.h"

#include "cipher/encode/SmallNumberTexts.h"
#include "cipher/generated/TenCaseWalks.h"
#include "runtime/Number.h"

#include <array>

namespace korimaru {

namespace {

// One case: its compare value, and its output, a sum of small numbers to
// which some cases add a walk digit.
struct Case {
    // Evaluated only when the search gets this far, since an earlier match ends it.
    const WalkDef* compare;
    const SmallNumberSum* output;
    const WalkDef* outputDigit; // null: the output is the small-number sum alone
};

// The order counts: with two equal compare values the earlier row wins.
const std::array<Case, 10> kCases = {{
    {&kWalkTenCaseCompare1, &kSmallTenCaseOutput1, nullptr},
    {&kWalkTenCaseCompare2, &kSmallTenCaseOutput2, nullptr},
    {&kWalkTenCaseCompare3, &kSmallTenCaseOutput3, nullptr},
    {&kWalkTenCaseCompare4, &kSmallTenCaseOutput4, nullptr},
    {&kWalkTenCaseCompare5, &kSmallTenCaseOutput5, nullptr},
    {&kWalkTenCaseCompare6, &kSmallTenCaseOutput6, nullptr},
    {&kWalkTenCaseCompare7, &kSmallTenCaseOutput7, &kWalkTenCaseOutputDigit7},
    {&kWalkTenCaseCompare8, &kSmallTenCaseOutput8, nullptr},
    {&kWalkTenCaseCompare9, &kSmallTenCaseOutput9, &kWalkTenCaseOutputDigit9},
    {&kWalkTenCaseCompare10, &kSmallTenCaseOutput10, &kWalkTenCaseOutputDigit10},
}};

// The small numbers must still be filled here; once cleared, the fixed part would be 0.
int32_t outputOf(Session& s, const SmallNumberTexts& small, const Case& c) {
    const int32_t fixed = small.sum(*c.output);
    return c.outputDigit == nullptr ? fixed : addInt32(s.walkInt32(*c.outputDigit), fixed);
}

} // namespace

bool tenCaseDigitSubst(Session& s, UiPort& ui, Text& text, int32_t fiveCutTerm) {
    SmallNumberTexts small; // emptied again when the stage ends, however it ends
    const Text t = reversed(text);
    const int32_t n = len(t);
    Text out;
    // The counter is 64 bits wide, so stepping past n cannot overflow even at the largest 32-bit
    // length.
    for (int64_t i = s.walkInt32(kWalkTenCaseStart); i <= n; ++i) {
        ui.pumpMessages();
        const int32_t slice = addInt32(addInt32(fiveCutTerm, s.walkInt32(kWalkTenCaseSliceDigit)),
                                       small.sum(kSmallTenCaseSlice));
        // The slice may be longer than one character, but the slot keeps just its first, so
        // neighbouring slices may overlap without a digit being read twice.
        const CharSlot unit(mid(t, i, slice));
        const double value = readNumber(unit.text());
        for (const Case& c : kCases) {
            if (value == s.walk(*c.compare)) {
                // The length is kept only while each output is a single digit; an output of 10
                // would add two characters.
                out += numberText(outputOf(s, small, c));
                break;
            }
        }
        // Tested after the last position too, so a stop there drops a finished result. The
        // destructor empties the small numbers on this way out.
        if (s.stopRequested()) {
            text.clear();
            return false;
        }
    }
    text = std::move(out);
    small.clear();
    return true;
}

} // namespace korimaru
