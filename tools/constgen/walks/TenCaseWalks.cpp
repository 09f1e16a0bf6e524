// The walk constants of the encrypt core's ten-case digit substitution, which
// WalkDigitSubst1 undoes (WalkDigitSubstWalks.cpp plans TenCaseImage, the
// digit each digit becomes), and the fixed digits it forms from its seven
// small numbers (1 to 7, cipher/encode/SmallNumberTexts.h).
//
// The loop starts at 1 (every character is replaced): the start is the
// difference of two walk digits. It reads a slice of AltCutTerm plus a walk
// digit plus a small-number sum >= 1 characters, of which only the first
// counts. The ten compare values are the ten digits in a drawn order, so
// every digit matches one case; case k writes TenCaseImage of its compare
// value (the value WalkDigitSubst1's group plans), so the text keeps its
// length and WalkDigitSubst1 maps it back.
//
// Compare value 1 is the number a run of DigitsLong spells, from a walk-given
// place, as long as the number a second run spells (from another walk-given
// place, as long as a walk digit); compare values 2 and 3 are runs of
// DigitsLong whose length is a walk digit; the others are walk digits. Runs
// are one or two characters long (drawn), a two-character run spelling its
// digit with a leading zero. Outputs 1-6 and 8 are small-number sums, outputs
// 7, 9 and 10 a walk digit plus a small-number sum; each sum is drawn among
// those that give its value.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <string>

namespace constgen {
namespace {

using korimaru::StepForm;
using korimaru::WalkSource;

// The small numbers are 1..7: a sum i + sign·j drawn among those whose value
// lies in lo..hi.
SmallNumberSpec drawnSum(Rng& rng, const std::string& name, const std::string& value, int lo,
                         int hi) {
    std::vector<SmallNumberSpec> fits;
    for (int first = 1; first <= 7; ++first) {
        for (const int sign : {+1, -1}) {
            for (int second = 1; second <= 7; ++second) {
                const int v = first + sign * second;
                if (v >= lo && v <= hi) {
                    fits.push_back(SmallNumberSpec{name, value, first, sign, second});
                }
            }
        }
    }
    return fits.at(static_cast<size_t>(rng.below(fits.size())));
}

int sumOf(const SmallNumberSpec& f) {
    return f.first + f.sign * f.second;
}

// A run of DigitsLong from a walk-given place whose length is `length`.
Shape runOfDigits(const std::string& name, int reads, Shape length, int width) {
    return runAt(DL, walkOf(name, reads, DS, DL), step(DL, StepForm::AAXB), std::move(length),
                 width);
}

// Outputs 1-6 and 8 are fixed digits; 7, 9 and 10 add a walk digit.
bool outputHasWalk(int k) {
    return k == 7 || k == 9 || k == 10;
}

} // namespace

WalkGroup tenCaseWalks() {
    WalkGroup g;
    g.name = "TenCase";
    g.layer = "cipher";
    g.generatorFile = "walks/TenCaseWalks.cpp";
    g.about = "The walk constants of the encrypt core's ten-case digit substitution and the sums\n"
              "of its small numbers. src/cipher/encode/TenCaseDigitSubst.cpp reads them.";
    g.smallNumberInclude = "cipher/encode/SmallNumberTexts.h";

    const std::vector<int> image = drawnDerangement("Perm/TenCase");
    const std::vector<int> order = drawnPermutation("TenCaseCompare");
    // The slice term is the first draw of the group's own plan stream, as it
    // was while the plan drew it; the sums need it before the plan is made.
    const int sliceTerm = static_cast<int>(Rng::stream("Plan/TenCase").range(0, 5));
    Rng sums = Rng::stream("Small/TenCase");
    Rng widths = Rng::stream("Width/TenCase");
    auto width = [&]() { return static_cast<int>(widths.range(1, 2)); };

    g.values = {
        fixedValue("TenCaseStart", 1, "every character is replaced: WalkDigitSubst1 reads from 1"),
        fixedValue("TenCaseSliceTerm", sliceTerm,
                   "drawn 0-5 (Plan/TenCase): added to AltCutTerm (1-4), the slice is never "
                   "empty"),
    };
    const SmallNumberSpec slice =
        drawnSum(sums, "TenCaseSlice", "TenCaseSliceTerm", sliceTerm - 9, sliceTerm);
    g.values.push_back(fixedValue("TenCaseSliceDigit", sliceTerm - sumOf(slice),
                                  "TenCaseSliceTerm less its small-number sum"));
    g.smallNumberSums.push_back(slice);
    g.smallNumberSums.back().walkValue = "TenCaseSliceDigit";
    for (int k = 1; k <= 10; ++k) {
        const int x = order[static_cast<size_t>(k - 1)];
        const int y = image[static_cast<size_t>(x)];
        g.values.push_back(fixedValue(nth("TenCaseCompare", k), x,
                                      "drawn (Perm/TenCaseCompare): the ten digits, each once"));
        // Case k writes the image of its compare value, the value WalkDigitSubst1
        // maps back: the sum is solved against that one name.
        const std::string output = nth("TenCaseImage", x);
        if (outputHasWalk(k)) {
            SmallNumberSpec f = drawnSum(sums, nth("TenCaseOutput", k), output, y - 9, y);
            f.walkValue = nth("TenCaseOutputDigit", k);
            g.values.push_back(
                fixedValue(f.walkValue, y - sumOf(f), output + " less its small-number sum"));
            g.smallNumberSums.push_back(f);
        } else {
            g.smallNumberSums.push_back(drawnSum(sums, nth("TenCaseOutput", k), output, y, y));
        }
    }

    g.walks.push_back(WalkSpec{
        "TenCaseStart", "TenCaseStart",
        difference(walkOf("TenCaseStart/a", 31, DS, DL), walkOf("TenCaseStart/b", 29, DS, DL))});
    g.walks.push_back(walkFor("TenCaseSliceDigit", walkOf("TenCaseSliceDigit", 35, DS, DL)));
    for (int k = 1; k <= 10; ++k) {
        const std::string name = nth("TenCaseCompare", k);
        Shape compare = walkOf(name, 20 + k, DS, DL);
        if (k == 1) {
            const int outer = width();
            const int inner = width();
            compare = runOfDigits(
                name, 20 + k,
                runOfDigits(name + "/length", 9, walkOf(name + "/length/length", 7, DS, DL), inner),
                outer);
        } else if (k <= 3) {
            compare = runOfDigits(name, 20 + k, walkOf(name + "/length", 8, DS, DL), width());
        }
        g.walks.push_back(walkFor(name, std::move(compare)));
        if (outputHasWalk(k)) {
            const std::string digit = nth("TenCaseOutputDigit", k);
            g.walks.push_back(walkFor(digit, walkOf(digit, 30 + k, DL, DL)));
        }
    }
    return g;
}

} // namespace constgen
