// The walk constants of the encrypt core's ten-case digit substitution, which
// WalkDigitSubst1 undoes (WalkDigitSubstWalks.cpp plans TenCaseImage, the
// digit each digit becomes).
//
// The loop starts at 1 (every character is replaced) and reads a slice of
// AltCutTerm + TenCaseSliceTerm >= 1 characters, of which only the first
// counts. The ten compare values are the ten digits in a drawn order, so
// every digit matches one case; case k writes TenCaseImage of its compare
// value, so the text keeps its length and WalkDigitSubst1 maps it back.
// Compare values 1-3 are one-digit runs of DigitsLong at a walk-given place,
// the others walk digits; the outputs are walk digits.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <string>

namespace constgen {
namespace {

using korimaru::StepForm;
using korimaru::WalkSource;

} // namespace

WalkGroup tenCaseWalks() {
    WalkGroup g;
    g.name = "TenCase";
    g.layer = "cipher";
    g.generatorFile = "walks/TenCaseWalks.cpp";
    g.about = "The walk constants of the encrypt core's ten-case digit substitution.\n"
              "src/cipher/encode/TenCaseDigitSubst.cpp reads them.";

    const std::vector<int> image = drawnDerangement("Perm/TenCase");
    const std::vector<int> order = drawnPermutation("TenCaseCompare");
    const int start = 1;
    const int startConst = static_cast<int>(Rng::stream("Plan/TenCase").range(0, 8));

    g.values = {
        fixedValue("TenCaseStart", start,
                   "every character is replaced: WalkDigitSubst1 reads from 1"),
        drawn("TenCaseSliceTerm", 0, 5, "added to AltCutTerm (1-4): the slice is never empty"),
    };
    for (int k = 1; k <= 10; ++k) {
        const int x = order[static_cast<size_t>(k - 1)];
        g.values.push_back(fixedValue(nth("TenCaseCompare", k), x,
                                      "drawn (Perm/TenCaseCompare): the ten digits, each once"));
        g.values.push_back(fixedValue(nth("TenCaseOutput", k), image[static_cast<size_t>(x)],
                                      "TenCaseImage of the compare value"));
    }

    g.walks.push_back(WalkSpec{"TenCaseStart", "TenCaseStart",
                               difference(walkOf("TenCaseStart/a", 31, DS, DL),
                                          walkOf("TenCaseStart/b", 29, DS, DL), -startConst)});
    g.walks.push_back(walkFor("TenCaseSliceTerm", walkOf("TenCaseSliceTerm", 35, DS, DL)));
    for (int k = 1; k <= 10; ++k) {
        const std::string name = nth("TenCaseCompare", k);
        Shape compare = k <= 3
                            ? runFrom(DL, walkOf(name, 20 + k, DS, DL), step(DL, StepForm::AXB), 1)
                            : walkOf(name, 20 + k, DS, DL);
        g.walks.push_back(walkFor(name, std::move(compare)));
        g.walks.push_back(
            walkFor(nth("TenCaseOutput", k), walkOf(nth("TenCaseOutput", k), 30 + k, DL, DL)));
    }
    return g;
}

} // namespace constgen
