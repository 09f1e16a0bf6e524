/*
 * Turns each character of the coded text back into its two digits under table CodeTableNo. The
 * first unit fixes the unit length and, through ladderProcedure, the block of ten tables; later
 * units reuse both. The result grows by two digits for each unit the table knows.
 */
#include "codes/CodeTableCoders.h"
#include "codes/CodeTableLadders.h"
#include "codes/DigitPairTables.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "tables/DigitPools.h"

namespace korimaru {

namespace {

// With the bounds at 10k + 9, CodeTableNo 57 first fits bound 5 (59), so the result is 50.
int ladderProcedure(Session& s) {
    for (size_t k = 0; k < kDecodeTableLadder.size(); ++k) {
        if (s.walk(*kDecodeTableLadder[k]) >= static_cast<double>(s.CodeTableNo)) {
            return static_cast<int>(k) * kTablesPerProcedure;
        }
    }
    return static_cast<int>(kDecodeTableLadder.size()) * kTablesPerProcedure;
}

} // namespace

Text DecodeByCodeTables(Session& s, UiPort& ui, const Text& coded) {
    const Text text = coded;
    decoyWarmUp(s, ui);
    const int64_t n = len(text);
    Text out;
    out.reserve(static_cast<size_t>(2 * n));
    int32_t unitLength = -1; // the same for every unit: taken at the first
    int procedure = 0;
    for (int64_t index = s.walkInt32(kWalkDecodeTableStart); index <= n; ++index) {
        ui.pumpMessages();
        if (unitLength < 0) {
            unitLength = s.walkInt32(kWalkDecodeTableUnit);
            procedure = ladderProcedure(s);
        }
        const Text unit = mid(text, index, unitLength);
        if (const int code = codeOfCharUnit(procedure, s.CodeTableNo, unit); code >= 0) {
            // Both digits are written even below ten: code 7 gives 0 and 7, which keeps the pairs
            // aligned.
            out += static_cast<char16_t>(u'0' + code / 10);
            out += static_cast<char16_t>(u'0' + code % 10);
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return out;
}

} // namespace korimaru
