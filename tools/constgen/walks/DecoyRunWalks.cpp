// The walk constants of DecoyDigitRun: the eight digits a to h of its start
// Int((a × b × c + d + e) × r + f) and its length g × h.
//
// Values. They are the ones the digit-pool data planned together with the
// decoy pool (tables/generated/DigitPools.h, DecoyDigitRunValues, checked there
// and by tests/unit/setup_digit_pools_test.cpp against these walks): f ≥ 1 and
// a × b × c + d + e + f - 1 ≤ 255, so the start lies in 1..255 for every random
// draw and DecoyDigitRun can never fail (the planned values also keep it inside
// the 225-digit pool).
//
// Shape: each digit is a chain of five reads, DigitsLong (first), DigitsShort,
// a DigitSetA string, DigitsShort, a DigitSetA string, with steps a·x + b. The
// cores' warm-up loops may call DecoyDigitRun while DigitsLongAlt stands in for
// DigitsLong, so every walk gives the same value either way.

#include "WalkGroups.h"

namespace constgen {

WalkGroup decoyRunWalks() {
    WalkGroup g;
    g.name = "DecoyRun";
    g.layer = "tables";
    g.generatorFile = "walks/DecoyRunWalks.cpp";
    g.about = "The walk constants of DecoyDigitRun: the digits a to h of its start\n"
              "Int((a × b × c + d + e) × r + f) for the random r in [0, 1) and of its length\n"
              "g × h. Each is a chain of five reads over DigitsLong, DigitsShort and DigitSetA,\n"
              "the same with DigitsLongAlt in force. src/tables/DigitPools.cpp reads them.";

    const char* const rule = "as planned with the decoy pool (DigitPools.h, DecoyDigitRunValues)";
    g.values = {
        fixedValue("DecoyRunA", 2, rule), fixedValue("DecoyRunB", 3, rule),
        fixedValue("DecoyRunC", 6, rule), fixedValue("DecoyRunD", 0, rule),
        fixedValue("DecoyRunE", 4, rule), fixedValue("DecoyRunF", 5, rule),
        fixedValue("DecoyRunG", 5, rule), fixedValue("DecoyRunH", 7, rule),
    };
    g.check = [](const ValuePlan& plan) -> std::string {
        auto v = [&](const char* name) { return plan.value(name); };
        if (v("DecoyRunF") < 1 || v("DecoyRunA") * v("DecoyRunB") * v("DecoyRunC") +
                                          v("DecoyRunD") + v("DecoyRunE") + v("DecoyRunF") - 1 >
                                      255) {
            return "DecoyDigitRun's start can leave 1..255";
        }
        return {};
    };

    using korimaru::StepForm;
    using korimaru::WalkSource;
    const auto chainOver = [](int setA1, int setA2) {
        return chain(WalkSource::DigitsLong, {step(WalkSource::DigitsShort, StepForm::AXB),
                                              step(korimaru::digitSetA(setA1), StepForm::AXB),
                                              step(WalkSource::DigitsShort, StepForm::AXB),
                                              step(korimaru::digitSetA(setA2), StepForm::AXB)});
    };
    const SolveOptions bothTables{.sameWithAlt = true};
    const char* const names[] = {"DecoyRunA", "DecoyRunB", "DecoyRunC", "DecoyRunD",
                                 "DecoyRunE", "DecoyRunF", "DecoyRunG", "DecoyRunH"};
    for (int i = 0; i < 8; ++i) {
        g.walks.push_back(walkFor(names[i], chainOver(i, (i + 3) % 10), bothTables));
    }
    return g;
}

} // namespace constgen
