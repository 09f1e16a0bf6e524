// The walk constants of WalkDigitShift, a stage of the key-code setup: a digit
// below ShiftThreshold becomes the first character of its value plus
// ShiftAmount, any other digit the first character of FillNumber.
//
// With ShiftThreshold 9, ShiftAmount 1 and a FillNumber whose first digit is 0
// (a one-digit run of DigitsLong that reads "0"), the stage turns every digit
// d into d + 1 modulo 10: a permutation of the digits, so it loses nothing of
// the key code and writes digits only. The start is 1 (every character) and
// the fetch length at least 1 (a fetch of 0 would read a blank, which the
// stage's strict conversion refuses).
//
// Shapes (over DigitSetA, as the stage's table gives them): the start is a
// DigitsLong digit at a place a 64-read walk gives, less a 65-read walk's
// digit, a run of DigitsLong (its place from a 64-read walk, its length a
// 15-read walk) and a 49-read walk's digit; the fetch length a DigitsLong digit
// at a walk-given place plus two walk digits less five; the threshold four walk
// digits; the shift two walk digits less four; the fill length |a 64-read walk's
// digit less a constant|; the fill number a run of DigitsLong from
// k x (a 129-read walk's digit) + (a 64-read walk's digit).

#include "WalkChains.h"
#include "WalkGroups.h"

namespace constgen {
namespace {

using korimaru::digitSetA;
using korimaru::StepForm;
using korimaru::WalkSource;

const WalkSource SetA = digitSetA(0);

Shape walkA(const std::string& name, int reads, WalkSource first = DL) {
    return walkOf(name, reads, first, DL);
}

Shape dlAt(const std::string& name, int reads) {
    return runFrom(DL, walkA(name, reads), step(DL, StepForm::AXB, {1, 9}, {1, 9}), 1);
}

} // namespace

WalkGroup walkDigitShiftWalks() {
    WalkGroup g;
    g.name = "WalkDigitShift";
    g.layer = "transforms";
    g.generatorFile = "walks/WalkDigitShiftWalks.cpp";
    g.about = "The walk constants of WalkDigitShift. src/transforms/digits/WalkDigitShift.cpp\n"
              "reads them.";

    g.values = {
        fixedValue("ShiftStart", 1, "every character is shifted: a later start drops the first"),
        drawn("ShiftFetchLength", 1, 9, "at least 1; only the first character counts"),
        fixedValue("ShiftThreshold", 9, "digits 0-8 shift, 9 takes the fill character"),
        fixedValue("ShiftAmount", 1, "d + 1 stays one digit for d of 0-8"),
        fixedValue("ShiftFillLength", 1, "one digit of DigitsLong"),
        fixedValue("ShiftFillNumber", 0,
                   "a 0: 9 becomes 0, so the stage is d + 1 modulo 10, a permutation"),
    };

    const Shape fillLength = absolute(difference(walkA("ShiftFill/G3", 64, DS), constant(3)));
    const Shape fillStart = combine({{+1, product(constant(7), walkA("ShiftFill/G1", 129, SetA))},
                                     {+1, walkA("ShiftFill/G2", 64)}});
    g.walks = {
        walkFor("ShiftStart", combine({{+1, dlAt("ShiftStart/E1", 64)},
                                       {-1, walkA("ShiftStart/E2", 65, DS)},
                                       {-1, runAt(DL, walkA("ShiftStart/E3", 64, SetA),
                                                  step(DL, StepForm::AXB, {1, 9}, {1, 9}),
                                                  walkA("ShiftStart/E4", 15), 1)},
                                       {-1, walkA("ShiftStart/E5", 49, DS)}})),
        walkFor("ShiftFetchLength", combine({{+1, dlAt("ShiftFetch/F1", 64)},
                                             {+1, walkA("ShiftFetch/F2", 35, SetA)},
                                             {+1, walkA("ShiftFetch/F3", 36, DS)},
                                             {-1, walkA("ShiftFetch/F4", 36)},
                                             {-1, walkA("ShiftFetch/F5", 36, SetA)},
                                             {-1, walkA("ShiftFetch/F6", 36, DS)},
                                             {-1, walkA("ShiftFetch/F7", 35)},
                                             {-1, walkA("ShiftFetch/F8", 29, SetA)}})),
        walkFor("ShiftThreshold",
                sum({walkA("ShiftThreshold/T2", 65), walkA("ShiftThreshold/T1", 66, DS),
                     walkA("ShiftThreshold/T3", 63, SetA), walkA("ShiftThreshold/T4", 63)})),
        walkFor("ShiftAmount", combine({{+1, walkA("ShiftAmount/S2", 33, SetA)},
                                        {+1, walkA("ShiftAmount/S1", 64, DS)},
                                        {-1, walkA("ShiftAmount/S4", 33)},
                                        {-1, walkA("ShiftAmount/S3", 33, DS)},
                                        {-1, walkA("ShiftAmount/S5", 34, SetA)},
                                        {-1, walkA("ShiftAmount/S6", 33)}})),
        walkFor("ShiftFillLength", fillLength),
        walkFor("ShiftFillNumber",
                runAt(DL, fillStart, step(DL, StepForm::Derived, {1, 1}, {0, 0}), fillLength, 1)),
    };
    return g;
}

} // namespace constgen
