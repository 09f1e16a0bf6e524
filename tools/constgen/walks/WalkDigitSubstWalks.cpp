// The walk constants of WalkDigitSubst1, the decrypt side's walk digit
// substitution, which undoes the encrypt core's ten-case digit substitution.
//
// The encrypt core maps each digit p of its text to TenCaseImage<p> (a
// permutation of the ten digits with no fixed digit, planned here so that the
// encrypt core's own walks land on the same values); WalkDigitSubst1 then
// meets each q and must append the p it came from. So:
//   WalkSubstStart 1 and WalkSubstFetchLength at least 1 (every character is
//   read); WalkSubstComparand1..10 are the ten digits in an order drawn from
//   the seed (so every digit, and every character read as 0, matches a case and
//   the text keeps its length); WalkSubstDigit<k> is the digit whose image is
//   WalkSubstComparand<k>.
//
// Shapes (over DigitSetB). The start is |a 62-read walk's digit (first read
// in string 7) less a constant|, the fetch length a 63-read walk's digit less
// a constant; the comparand of case k is a main chain (ending in the closing
// DigitsLong read) plus or minus the digits of the case's short 4-read walks,
// with the chain lengths and signs of the stage's case table; each case digit
// is a 44- to 63-read walk's digit plus the case's offset (negative offsets in
// cases 1-6, one shared positive offset in cases 7 and 10).

#include "WalkChains.h"
#include "WalkGroups.h"

#include <algorithm>

namespace constgen {
namespace {

using korimaru::digitSetB;
using korimaru::StepForm;
using korimaru::WalkSource;

std::string k(const char* name, int i) {
    return std::string(name) + std::to_string(i);
}

// A short walk: DigitsLong at a fixed place, then DigitsShort, a DigitSetB
// string and DigitsLong.
Shape shortWalk(int setString) {
    return chain(DL, {step(DS, StepForm::AXB, {1, 9}, {1, 9}),
                      step(digitSetB(setString), StepForm::XB, {1, 1}, {1, 4}),
                      step(DL, StepForm::AXB, {1, 9}, {1, 9})});
}

} // namespace

WalkGroup walkDigitSubstWalks() {
    WalkGroup g;
    g.name = "WalkDigitSubst";
    g.layer = "transforms";
    g.generatorFile = "walks/WalkDigitSubstWalks.cpp";
    g.about = "The walk constants of WalkDigitSubst1: the inverse of the encrypt core's ten-case\n"
              "digit substitution (TenCaseImage), case by case.\n"
              "src/transforms/digits/WalkDigitSubst1.cpp reads them.";

    const std::vector<int> image = drawnDerangement("Perm/TenCase");
    std::vector<int> preimage(10);
    for (int d = 0; d < 10; ++d) {
        preimage[static_cast<size_t>(image[static_cast<size_t>(d)])] = d;
    }
    // The comparand order: drawn until every case digit can carry its case's
    // offset (cases 1-6 subtract 1-5, so their digit is at most 8; cases 7-10
    // add 1-4, so their digit is at least 1).
    Rng order = Rng::stream("Perm/WalkSubstComparands");
    std::vector<int> comparands{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto caseDigit = [&](int c) { return preimage[static_cast<size_t>(comparands[c - 1])]; };
    for (;;) {
        order.shuffle(comparands);
        bool fits = true;
        for (int c = 1; c <= 10; ++c) {
            fits = fits && (c <= 6 ? caseDigit(c) <= 8 : caseDigit(c) >= 1);
        }
        if (fits) {
            break;
        }
    }
    int offsets[11] = {};
    Rng offsetDraws = Rng::stream("Plan/WalkDigitSubst/Offsets");
    for (int c = 1; c <= 6; ++c) {
        offsets[c] = -static_cast<int>(offsetDraws.range(1, std::min(5, 9 - caseDigit(c))));
    }
    offsets[7] = offsets[10] =
        static_cast<int>(offsetDraws.range(1, std::min({4, caseDigit(7), caseDigit(10)})));
    offsets[8] = static_cast<int>(offsetDraws.range(1, std::min(4, caseDigit(8))));
    offsets[9] = static_cast<int>(offsetDraws.range(1, std::min(4, caseDigit(9))));

    for (int d = 0; d < 10; ++d) {
        g.values.push_back(fixedValue(k("TenCaseImage", d), image[static_cast<size_t>(d)],
                                      "drawn (stream Perm/TenCase): the encrypt core's ten-case "
                                      "substitution, a permutation with no fixed digit"));
    }
    g.values.push_back(fixedValue("WalkSubstStart", 1,
                                  "every character is read: the encrypt loop starts at 1 too"));
    g.values.push_back(
        drawn("WalkSubstFetchLength", 1, 9, "at least 1; only the first character counts"));
    for (int c = 1; c <= 10; ++c) {
        g.values.push_back(fixedValue(k("WalkSubstComparand", c), comparands[c - 1],
                                      "drawn (stream Perm/WalkSubstComparands): the ten digits, "
                                      "each once"));
        g.values.push_back(fixedValue(k("WalkSubstDigit", c), caseDigit(c),
                                      "the digit whose TenCaseImage is the comparand"));
        g.values.push_back(fixedValue(k("WalkSubstOffset", c), offsets[c],
                                      "drawn (stream Plan/WalkDigitSubst/Offsets): the case's "
                                      "fixed offset, negative in cases 1-6, one shared offset in "
                                      "cases 7 and 10"));
    }

    g.walks.push_back(
        WalkSpec{"WalkSubstStart", "WalkSubstStart",
                 absolute(difference(walkOf("WalkSubstStart", 62, digitSetB(6), DL, DigitSet::B),
                                     constant(5)))});
    g.walks.push_back(
        walkFor("WalkSubstFetchLength",
                combine({{+1, walkOf("WalkSubstFetch", 63, DS, DL, DigitSet::B)}}, -2)));

    struct CaseShape {
        WalkSource first;
        int mainReads;
        std::vector<int> shortSigns;
        WalkSource replacementFirst;
        int replacementReads;
    };
    const std::vector<int> case5 = {+1, +1, +1, +1, +1, +1, +1, +1, -1, -1, -1,
                                    +1, -1, +1, -1, +1, +1, +1, -1, +1, -1, -1};
    const CaseShape cases[10] = {
        {digitSetB(0), 74, {+1, +1, +1, +1}, digitSetB(5), 62},
        {DL, 76, {+1, +1, +1, +1, +1, +1, +1}, DS, 63},
        {DS, 72, {-1, -1, -1, -1}, digitSetB(8), 44},
        {DS, 75, {+1, +1, -1, -1, -1}, digitSetB(0), 62},
        {digitSetB(0), 15, case5, DS, 63},
        {DL, 75, {+1, +1, +1}, DS, 63},
        {DS, 72, {+1, +1}, DL, 62},
        {DL, 73, {+1, +1, +1}, DS, 63},
        {DL, 76, {+1, +1}, DS, 63},
        {digitSetB(4), 75, {-1, +1, +1}, digitSetB(0), 62},
    };
    for (int c = 1; c <= 10; ++c) {
        const CaseShape& cs = cases[c - 1];
        std::vector<Term> terms{
            {+1, walkOf(k("WalkSubstComparand", c), cs.mainReads, cs.first, DL, DigitSet::B)}};
        for (size_t i = 0; i < cs.shortSigns.size(); ++i) {
            terms.push_back({cs.shortSigns[i], shortWalk(static_cast<int>((c + i) % 10))});
        }
        g.walks.push_back(walkFor(k("WalkSubstComparand", c), combine(std::move(terms))));
    }
    for (int c = 1; c <= 10; ++c) {
        const CaseShape& cs = cases[c - 1];
        // The walk's digit plus the case's offset is the case digit.
        g.walks.push_back(WalkSpec{k("WalkSubstDigit", c), k("WalkSubstDigit", c),
                                   combine({{+1, walkOf(k("WalkSubstDigit", c), cs.replacementReads,
                                                        cs.replacementFirst, DL, DigitSet::B)}},
                                           offsets[c])});
    }
    return g;
}

} // namespace constgen
