/*
 * Runs the text through the table numbered by SubstTableNo, forward or inverse, or returns it
 * unchanged.
 */
#include "cipher/passes/SubstDispatch.h"

#include "substitution/SubstitutionTables.h"

namespace korimaru {

namespace {

bool namesATable(int32_t n) {
    return n >= FirstSubstTable && n <= LastSubstTable;
}

} // namespace

Text ApplySubst(Session& s, UiPort& ui, const Text& text) {
    ui.pumpMessages();
    // The number is read once, so the range test and the call agree.
    const int32_t n = s.SubstTableNo;
    return namesATable(n) ? SubstForward(ui, n, text) : text;
}

Text ApplySubstInverse(Session& s, UiPort& ui, const Text& text) {
    const int32_t n = s.SubstTableNo;
    return namesATable(n) ? SubstInverse(ui, n, text) : text;
}

} // namespace korimaru
