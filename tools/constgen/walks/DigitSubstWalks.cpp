// The walk constants of SubstituteDigits (the encrypt side's keyed digit
// substitution) and of UnsubstituteDigits, which undoes it.
//
// UnsubstituteDigits gives the text back only when SubstituteDigits maps each
// character by itself (start 1, pieces of one character) through a
// permutation of the ten digits and UnsubstituteDigits through the inverse
// permutation, every guard open. So:
//   DigitSubstStart 1, SubstPieceLength 1; UnsubstFetchLength at least 1;
//   SubstKey1..10 are the ten digits in an order drawn from the seed, and
//   SubstOut<k> the image of SubstKey<k> under the permutation DigitSubstOf<d>;
//   UnsubstComparand1..10 are the ten digits in another drawn order, and
//   UnsubstReplacement<k> the preimage of UnsubstComparand<k>;
//   UnsubstEntryGuard and the case guards 1, 6 and 9 are above 0.
// A character that is not a digit matches no key or comparand and comes back
// as it was on both sides. The permutation has no fixed digit.
//
// Shapes. SubstituteDigits (over DigitSetA): the start is |a 24-read walk's
// digit less a constant|, the piece length a 174-read walk's digit less a
// constant; each key is a 55- to 75-read walk's digit plus or minus one to
// three fixed DigitsLong digits, each output a 53- to 71-read walk's digit
// (cases 2, 3 and 5 with fixed digits added or subtracted, case 7 less a
// 4-read walk's digit; cases 8 and 10 the DigitsLong character a walk ends
// on), as the stage's case table gives them. UnsubstituteDigits: the entry
// guard is a multiple of a 9-read walk's digit less a constant; the start and
// the fetch length are 7-read walks' digits less a constant; every comparand
// is the DigitsLong character an 8- or 9-read walk ends on; the replacements
// are a fixed DigitsLong digit (cases 1, 6), a 6-read walk's digit plus two
// fixed digits (cases 2, 3), the DigitsLong character a 7-read (5-read in case
// 9) walk ends on; the guards a multiple of an 8-read walk's digit plus a
// constant (case 1), an 8-read walk's digit less a constant (case 6) and the
// difference of two 3-read walks' digits (case 9).

#include "WalkChains.h"
#include "WalkGroups.h"

namespace constgen {
namespace {

using korimaru::digitSetA;
using korimaru::WalkSource;

const WalkSource SetA = digitSetA(0); // some string of DigitSetA

std::string k(const char* name, int i) {
    return std::string(name) + std::to_string(i);
}

Shape dl() {
    return digit(DL);
}

} // namespace

WalkGroup digitSubstWalks() {
    WalkGroup g;
    g.name = "DigitSubst";
    g.layer = "transforms";
    g.generatorFile = "walks/DigitSubstWalks.cpp";
    g.about = "The walk constants of SubstituteDigits and of UnsubstituteDigits, which undoes it:\n"
              "a permutation of the ten digits and its inverse, case by case.\n"
              "src/transforms/digits/SubstituteDigits.cpp and UnsubstituteDigits.cpp read them.";

    const std::vector<int> perm = drawnDerangement("Perm/DigitSubst");
    std::vector<int> inverse(10);
    for (int d = 0; d < 10; ++d) {
        inverse[static_cast<size_t>(perm[static_cast<size_t>(d)])] = d;
    }
    const std::vector<int> keys = drawnPermutation("SubstKeys");
    const std::vector<int> comparands = drawnPermutation("UnsubstComparands");

    const std::string permRule =
        "drawn (stream Perm/DigitSubst): a permutation of the ten digits with no fixed digit";
    for (int d = 0; d < 10; ++d) {
        g.values.push_back(
            fixedValue(k("DigitSubstOf", d), perm[static_cast<size_t>(d)], permRule));
    }
    g.values.push_back(fixedValue("DigitSubstStart", 1,
                                  "both sides start at the first character: a later start "
                                  "loses the characters before it"));
    g.values.push_back(fixedValue("SubstPieceLength", 1,
                                  "one character per piece: the substitution maps each "
                                  "character by itself"));
    g.values.push_back(drawn("UnsubstFetchLength", 1, 9,
                             "at least 1 (0 would examine blanks); only the first character "
                             "counts"));
    for (int c = 1; c <= 10; ++c) {
        const int key = keys[static_cast<size_t>(c - 1)];
        g.values.push_back(fixedValue(k("SubstKey", c), key,
                                      "drawn (stream Perm/SubstKeys): the ten digits, each once")
                               .asDigits(1));
        g.values.push_back(fixedValue(k("SubstOut", c), perm[static_cast<size_t>(key)],
                                      "the permutation's image of the key")
                               .asDigits(1));
        const int cmp = comparands[static_cast<size_t>(c - 1)];
        g.values.push_back(fixedValue(k("UnsubstComparand", c), cmp,
                                      "drawn (stream Perm/UnsubstComparands): the ten digits, "
                                      "each once")
                               .asDigits(1));
        g.values.push_back(fixedValue(k("UnsubstReplacement", c), inverse[static_cast<size_t>(cmp)],
                                      "the digit the permutation maps to the comparand")
                               .asDigits(1));
    }
    Rng guards = Rng::stream("Plan/DigitSubst/Guards");
    g.values.push_back(fixedValue("UnsubstEntryGuard", 3 * guards.range(1, 7) - 1,
                                  "drawn (stream Plan/DigitSubst/Guards) as 3 d - 1 with d of "
                                  "1-7: above 0, or every call gives the empty text"));
    g.values.push_back(fixedValue("UnsubstGuard1", 2 * guards.range(0, 9) + 1,
                                  "drawn there as 2 d + 1: above 0, the case appends"));
    g.values.push_back(drawn("UnsubstGuard6", 1, 5, "above 0: the case appends"));
    g.values.push_back(drawn("UnsubstGuard9", 1, 5, "above 0: the case appends"));

    // SubstituteDigits.
    g.walks.push_back(
        WalkSpec{"SubstStart", "DigitSubstStart",
                 absolute(difference(walkOf("SubstStart", 24, DL, SetA), constant(6)))});
    g.walks.push_back(
        walkFor("SubstPieceLength", combine({{+1, walkOf("SubstPiece", 174, DL, SetA)}}, -3)));
    struct KeyShape {
        int reads;
        WalkSource first;
        int fixedLess; // fixed digits subtracted
        int fixedMore; // fixed digits added
    };
    const KeyShape keyShapes[10] = {
        {72, DS, 3, 0}, {70, DL, 2, 0}, {72, DS, 1, 0}, {71, SetA, 1, 0}, {75, DS, 1, 0},
        {57, DS, 1, 0}, {55, DL, 1, 0}, {55, DS, 0, 1}, {58, DL, 1, 0},   {60, DS, 0, 2}};
    for (int c = 1; c <= 10; ++c) {
        const KeyShape& ks = keyShapes[c - 1];
        std::vector<Term> terms{{+1, walkOf(k("SubstKey", c), ks.reads, ks.first, DL)}};
        for (int i = 0; i < ks.fixedLess; ++i) {
            terms.push_back({-1, dl()});
        }
        for (int i = 0; i < ks.fixedMore; ++i) {
            terms.push_back({+1, dl()});
        }
        g.walks.push_back(walkFor(k("SubstKey", c), combine(std::move(terms)).writtenIn(1)));
    }
    const std::vector<Shape> outputs = {
        walkOf("SubstOut1", 68, DS, SetA),
        combine({{+1, walkOf("SubstOut2", 68, SetA, DL)}, {+1, dl()}, {-1, dl()}}),
        sum({walkOf("SubstOut3", 71, SetA, DL), dl(), dl()}),
        walkOf("SubstOut4", 71, DS, SetA),
        sum({walkOf("SubstOut5", 71, SetA, DL), dl()}),
        walkOf("SubstOut6", 56, SetA, SetA),
        difference(walkOf("SubstOut7", 53, SetA, DL),
                   chain(DL, {step(DS, korimaru::StepForm::AXB, {1, 9}, {1, 9}),
                              step(digitSetA(3), korimaru::StepForm::XB, {1, 1}, {1, 4}),
                              step(DL, korimaru::StepForm::AXB, {1, 9}, {1, 9})})),
        walkOf("SubstOut8", 57, DL, DL),
        walkOf("SubstOut9", 60, DL, SetA),
        walkOf("SubstOut10", 61, DL, DL),
    };
    for (int c = 1; c <= 10; ++c) {
        Shape out = outputs[static_cast<size_t>(c - 1)];
        g.walks.push_back(walkFor(k("SubstOut", c), out.writtenIn(1)));
    }

    // UnsubstituteDigits.
    g.walks.push_back(
        walkFor("UnsubstEntryGuard",
                combine({{+1, product(constant(3), walkOf("UnsubstEntry", 9, DL, DL))}}, -1)));
    g.walks.push_back(WalkSpec{"UnsubstStart", "DigitSubstStart",
                               combine({{+1, walkOf("UnsubstStart", 7, DS, DL)}}, -2)});
    g.walks.push_back(
        walkFor("UnsubstFetchLength", combine({{+1, walkOf("UnsubstFetch", 7, SetA, DL)}}, -1)));
    const int comparandReads[10] = {9, 8, 8, 8, 8, 8, 8, 9, 8, 9};
    for (int c = 1; c <= 10; ++c) {
        g.walks.push_back(walkFor(
            k("UnsubstComparand", c),
            walkOf(k("UnsubstComparand", c), comparandReads[c - 1], c % 2 == 0 ? DS : SetA, DL)));
    }
    for (int c = 1; c <= 10; ++c) {
        Shape shape;
        if (c == 1 || c == 6) {
            shape = dl();
        } else if (c == 2 || c == 3) {
            shape = sum({walkOf(k("UnsubstReplacement", c), 6, DS, DL), dl(), dl()});
        } else if (c == 9) {
            shape = walkOf(k("UnsubstReplacement", c), 5, SetA, DL);
        } else {
            shape = walkOf(k("UnsubstReplacement", c), 7, DL, DL);
        }
        g.walks.push_back(walkFor(k("UnsubstReplacement", c), shape.writtenIn(1)));
    }
    g.walks.push_back(
        walkFor("UnsubstGuard1",
                combine({{+1, product(constant(2), walkOf("UnsubstGuard1", 8, DS, DL))}}, 1)));
    g.walks.push_back(
        walkFor("UnsubstGuard6", combine({{+1, walkOf("UnsubstGuard6", 8, DL, DL)}}, -4)));
    g.walks.push_back(walkFor("UnsubstGuard9", difference(walkOf("UnsubstGuard9/a", 3, DS, DL),
                                                          walkOf("UnsubstGuard9/b", 3, SetA, DL))));
    return g;
}

} // namespace constgen
