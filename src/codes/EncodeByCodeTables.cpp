/*
 * Packs a digit text into half as many characters by looking up each pair of digits in table
 * CodeTableNo. Walks give the start, the step and the unit length, ladderProcedure picks the ten
 * tables to search, and requireCodedLength lets the caller detect pairs that added nothing.
 */
#include "codes/CodeTableCoders.h"
#include "codes/CodeTableLadders.h"
#include "codes/DigitPairTables.h"
#include "runtime/Check.h"
#include "runtime/Number.h"
#include "tables/DigitPools.h"

namespace korimaru {

namespace {

// The first table number of the procedure the ladder calls.
int ladderProcedure(Session& s) {
    for (size_t k = 0; k < kEncodeTableLadder.size(); ++k) {
        if (static_cast<double>(s.CodeTableNo) <= s.walk(*kEncodeTableLadder[k])) {
            return static_cast<int>(k) * kTablesPerProcedure;
        }
    }
    return static_cast<int>(kEncodeTableLadder.size()) * kTablesPerProcedure;
}

} // namespace

Text EncodeByCodeTables(Session& s, UiPort& ui, const Text& digits) {
    const Text text = digits;
    decoyWarmUp(s, ui);
    const int64_t n = len(text);
    const int32_t step = s.walkInt32(kWalkEncodeTableStep);
    // A step of zero would keep p in place, and the loop would not end by itself.
    KORIMARU_CHECK(step >= 1, "the code-table coder's step never moves");
    const int32_t first = s.walkInt32(kWalkEncodeTableFirst);
    Text out;
    out.reserve(static_cast<size_t>(n / 2));
    int32_t unitLength = -1; // the same for every unit: taken at the first
    int procedure = 0;
    for (int64_t p = first; p <= n; p += step) {
        ui.pumpMessages();
        if (unitLength < 0) {
            unitLength = s.walkInt32(kWalkEncodeTableUnit);
            procedure = ladderProcedure(s);
        }
        const Text unit = mid(text, p, unitLength);
        // CodeTableNo is read anew for each unit but the procedure is not, so a number that left
        // these ten during the pass would make the units add nothing.
        if (const char16_t c = codeToCharUnit(procedure, s.CodeTableNo, unit); c != 0) {
            out += c;
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return out;
}

void requireCodedLength(const Text& digits, const Text& coded) {
    // Six digits need three characters; an odd digit count can never match, as the left side is
    // even.
    KORIMARU_CHECK(coded.size() * 2 == digits.size(),
                   "the code-table coder did not code every digit pair");
}

} // namespace korimaru
