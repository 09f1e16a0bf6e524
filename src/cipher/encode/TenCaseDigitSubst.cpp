#include "cipher/encode/TenCaseDigitSubst.h"

#include "cipher/generated/TenCaseWalks.h"
#include "runtime/Number.h"

#include <array>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 10> kCompares = {
    &kWalkTenCaseCompare1, &kWalkTenCaseCompare2, &kWalkTenCaseCompare3, &kWalkTenCaseCompare4,
    &kWalkTenCaseCompare5, &kWalkTenCaseCompare6, &kWalkTenCaseCompare7, &kWalkTenCaseCompare8,
    &kWalkTenCaseCompare9, &kWalkTenCaseCompare10};
const std::array<const WalkDef*, 10> kOutputs = {
    &kWalkTenCaseOutput1, &kWalkTenCaseOutput2, &kWalkTenCaseOutput3, &kWalkTenCaseOutput4,
    &kWalkTenCaseOutput5, &kWalkTenCaseOutput6, &kWalkTenCaseOutput7, &kWalkTenCaseOutput8,
    &kWalkTenCaseOutput9, &kWalkTenCaseOutput10};

} // namespace

bool tenCaseDigitSubst(Session& s, UiPort& ui, Text& text, int32_t fiveCutTerm) {
    const Text t = reversed(text);
    const int32_t n = len(t);
    Text out;
    for (int64_t i = s.walkInt32(kWalkTenCaseStart); i <= n; ++i) {
        ui.pumpMessages();
        const int32_t slice = addInt32(fiveCutTerm, s.walkInt32(kWalkTenCaseSliceTerm));
        const CharSlot unit(mid(t, i, slice));
        const double value = readNumber(unit.text());
        for (std::size_t k = 0; k < kCompares.size(); ++k) {
            if (value == s.walk(*kCompares[k])) {
                out += numberText(s.walk(*kOutputs[k]));
                break;
            }
        }
        if (s.stopRequested()) {
            text.clear();
            return false;
        }
    }
    text = std::move(out);
    return true;
}

} // namespace korimaru
