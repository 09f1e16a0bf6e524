// The walk constants of the key-code digits: KeyNumberA and KeyNumberB (two
// key characters and five-digit addends give NumberByteA and NumberByteB) and
// KeyChecksum.
//
// Values that keep every key code of 5-38 characters of any characters usable:
//   - the key positions lie within the shortest key the commands pass (5);
//   - NumberByteA is a piece of at most two characters of SumTextA that never
//     starts at its first character (where a negative sum's "-" stands), plus
//     a digit: 0-108, never an overflow;
//   - KeyChecksum reads every key character (start 1), adds an addend of
//     32768-67232 to its code so that the formatted sum is five digits without
//     a sign, through the pattern "00000", and adds two single digits of it
//     per character to a small start: the checksum stays within 0..800, far
//     inside 16 bits, and is never negative.
//
// Shapes: the walks of the two procedures' walk tables, with their read counts
// and first strings; runs of digits (a seed walk and a width walk) read a
// piece of a set string; each addend digit is the digit a walk's last step
// reads in a set string (one the generator picks for the digit it must give, not
// always the same five for both addends); ChecksumReadA and ChecksumReadB are pieces of a
// DigitSetB string and of DigitsShort, the addend a DigitsLong digit at a
// walk-given place and four fixed digits, the pattern five numbers d - (d + d)
// (the third d - d x d).

#include "WalkChains.h"
#include "WalkGroups.h"

namespace constgen {
namespace {

using korimaru::digitSetA;
using korimaru::digitSetB;
using korimaru::StepForm;
using korimaru::WalkSource;

Shape dl() {
    return digit(DL);
}

// A run of a set string read as a number: from the seed walk's digit plus a
// small offset, as many characters as the width walk's digit.
// (The generator picks a string of the set that holds the digits there.)
Shape digitRun(DigitSet set, int string, Shape seed, Shape width, int digits) {
    const WalkSource src = setString(set, string);
    return runAt(src, std::move(seed), step(src, StepForm::XB, {1, 1}, {1, 4}), std::move(width),
                 digits)
        .fromAnyOf(setStrings(set));
}

// The digit a walk's last step reads in a string of the set (the generator
// picks, for each, a string that holds the digit within the step's reach).
Shape endsIn(const std::string& name, int reads, WalkSource first, DigitSet set, int string) {
    (void)string;
    return walkOf(name, reads, first, setString(set, 0), set);
}

Shape dlAt(const std::string& name, int reads, DigitSet set) {
    return runFrom(DL, walkOf(name, reads, DL, DL, set), step(DL, StepForm::AXB, {1, 9}, {1, 9}),
                   1);
}

} // namespace

WalkGroup keyNumberWalks() {
    WalkGroup g;
    g.name = "KeyNumbers";
    g.layer = "key";
    g.generatorFile = "walks/KeyNumberWalks.cpp";
    g.about = "The walk constants of KeyNumberA, KeyNumberB and KeyChecksum.\n"
              "src/key/KeyNumbers.cpp and src/key/KeyChecksum.cpp read them.";

    Rng rng = Rng::stream("Plan/KeyNumbers");
    const int firstPos = static_cast<int>(rng.range(2, 4));
    g.values = {
        drawn("KeyCharPosA1", 1, 5, "within the shortest key the commands pass"),
        drawn("KeyCharLenA1", 1, 9, "1-9 all read the character itself; 0 would read a blank"),
        drawn("KeyAddendA1", 0, 99999, "five digits").asDigits(5),
        drawn("KeyCharPosA2", 1, 5, "within the shortest key"),
        drawn("KeyAddendA2", 0, 99999, "five digits").asDigits(5),
        drawn("NumberBytePosA", 2, 6,
              "from 2 on: a piece of SumTextA never starts with a negative sum's \"-\""),
        drawn("NumberByteLenA", 1, 2, "at most two digits: NumberByteA stays at most 108"),
        drawn("NumberByteAddA", 0, 9, "a walk digit"),
        drawn("ReplaceLimitA", 0, 9, "a one-digit run"),
        drawn("KeyCharPosB1", 1, 5, "within the shortest key"),
        drawn("KeyCharLenB1", 1, 9, "1-9 all read the character itself"),
        drawn("KeyAddendB1", 0, 99999, "five digits").asDigits(5),
        drawn("KeyCharPosB2", 1, 5, "within the shortest key"),
        drawn("KeyAddendB2", 0, 99999, "five digits").asDigits(5),
        drawn("NumberBytePosB", 1, 6, "one character of SumTextB"),
        drawn("NumberByteAddB", 0, 9, "a walk digit"),
        drawn("ReplaceLimitB", 0, 9, "a walk digit"),
        // KeyChecksum.
        drawn("ChecksumReadA", 5, 9, "one digit of a DigitSetB string"),
        drawn("ChecksumReadB", 0, 4, "one digit of DigitsShort: ChecksumStart = A - B is 1-9"),
        fixedValue("KeyStartIndex", 1, "every key character enters the checksum"),
        drawn("KeyReadLength", 1, 9, "at least 1 (the code of an empty text is an error)"),
        drawn("ChecksumAddend", 32768, 67232,
              "code + addend lies in 0..99999 for every code: five digits, never negative")
            .asDigits(5),
        fixedValue("ChecksumPattern", 0, "five digit places: the sum's five digits").asDigits(5),
        fixedValue("ChecksumFirstPos", firstPos, "drawn 2-4: two digits of the sum are read"),
        fixedValue("ChecksumLastPos", firstPos + 1, "the position after ChecksumFirstPos"),
        fixedValue("ChecksumReadLength", 1, "one digit per read: the checksum stays small"),
    };

    const DigitSet A = DigitSet::A;
    const DigitSet B = DigitSet::B;
    auto addend = [&](const std::string& name, const int(&reads)[5], const WalkSource(&first)[5],
                      DigitSet set, const int(&strings)[5]) {
        std::vector<Shape> parts;
        for (int i = 0; i < 5; ++i) {
            parts.push_back(
                endsIn(name + "/" + std::to_string(i + 1), reads[i], first[i], set, strings[i]));
        }
        return join(std::move(parts));
    };
    const int readsA1[5] = {93, 67, 76, 29, 29};
    const WalkSource firstA1[5] = {DS, DS, DS, DL, DL};
    const int readsA2[5] = {56, 56, 47, 49, 51};
    const WalkSource firstA2[5] = {DL, DL, DL, digitSetA(6), DL};
    const int stringsA[5] = {1, 3, 5, 7, 9};
    const int readsB1[5] = {59, 50, 32, 5, 69};
    const WalkSource firstB1[5] = {DL, DL, DL, DL, DL};
    const int readsB2[5] = {84, 88, 42, 43, 41};
    const WalkSource firstB2[5] = {digitSetB(2), DS, digitSetB(4), DS, DS};
    const int stringsB[5] = {2, 6, 8, 2, 6};

    g.walks = {
        walkFor("KeyCharPosA1", digitRun(A, 4, walkOf("KeyCharPosA1/seed", 86, DL, DL),
                                         walkOf("KeyCharPosA1/width", 31, digitSetA(2), DL), 1)),
        walkFor("KeyCharLenA1", walkOf("KeyCharLenA1", 61, digitSetA(8), DL)),
        walkFor("KeyAddendA1", addend("KeyAddendA1", readsA1, firstA1, A, stringsA)),
        walkFor("KeyCharPosA2", walkOf("KeyCharPosA2", 135, digitSetA(3), DL)),
        walkFor("KeyAddendA2", addend("KeyAddendA2", readsA2, firstA2, A, stringsA)),
        walkFor("NumberBytePosA", walkOf("NumberBytePosA", 109, digitSetA(5), DL)),
        walkFor("NumberByteLenA", walkOf("NumberByteLenA", 130, digitSetA(5), DL)),
        walkFor("NumberByteAddA", walkOf("NumberByteAddA", 112, DL, DL)),
        walkFor("ReplaceLimitA", digitRun(A, 0, walkOf("ReplaceLimitA/seed", 113, DS, DL),
                                          walkOf("ReplaceLimitA/width", 3, DL, DL), 1)),
        walkFor("KeyCharPosB1", digitRun(B, 3, walkOf("KeyCharPosB1/seed", 207, DS, DL, B),
                                         walkOf("KeyCharPosB1/width", 53, DS, DL, B), 1)),
        walkFor("KeyCharLenB1", walkOf("KeyCharLenB1", 21, DL, DL, B)),
        walkFor("KeyAddendB1", addend("KeyAddendB1", readsB1, firstB1, B, stringsB)),
        walkFor("KeyCharPosB2", walkOf("KeyCharPosB2", 166, digitSetB(7), DL, B)),
        walkFor("KeyAddendB2", addend("KeyAddendB2", readsB2, firstB2, B, stringsB)),
        walkFor("NumberBytePosB", walkOf("NumberBytePosB", 139, DS, DL, B)),
        walkFor("NumberByteAddB", walkOf("NumberByteAddB", 151, digitSetB(1), DL, B)),
        walkFor("ReplaceLimitB", walkOf("ReplaceLimitB", 137, DL, DL, B)),

        walkFor("ChecksumReadA",
                digitRun(B, 5, walkOf("ChecksumReadA/start", 69, DL, DL, B),
                         absolute(difference(digit(digitSetB(1)), digit(digitSetB(8)))), 1)),
        walkFor(
            "ChecksumReadB",
            runAt(DS, walkOf("ChecksumReadB/start", 6, DS, DL, B),
                  step(DS, StepForm::AXB, {1, 9}, {1, 9}),
                  absolute(difference(walkOf("ChecksumReadB/length", 3, DL, DL, B), constant(3))),
                  1)),
        walkFor("KeyStartIndex", walkOf("KeyStartIndex", 63, DL, DL, B)),
        walkFor("KeyReadLength", walkOf("KeyReadLength", 114, DL, DL, B)),
        walkFor("ChecksumAddend", join({dlAt("ChecksumAddend", 69, B), dl(), dl(), dl(), dl()})),
        walkFor("ChecksumPattern",
                join({firstLessRest({dl(), dl(), dl()}).writtenIn(1),
                      firstLessRest({dlAt("ChecksumPattern/2", 21, B), dl(), dl()}).writtenIn(1),
                      combine({{+1, dlAt("ChecksumPattern/3", 13, B)}, {-1, product(dl(), dl())}})
                          .writtenIn(1),
                      firstLessRest({dlAt("ChecksumPattern/4", 37, B), dl(), dl()}).writtenIn(1),
                      firstLessRest({dl(), dl(), dl()}).writtenIn(1)})),
        walkFor("ChecksumLastPos",
                digitRun(B, 6, walkOf("ChecksumLastPos/start", 4, DS, DL, B),
                         absolute(difference(walkOf("ChecksumLastPos/length", 2, DS, DL, B),
                                             constant(5))),
                         1)),
        walkFor("ChecksumFirstPos",
                digitRun(B, 9, walkOf("ChecksumFirstPos/start", 30, digitSetB(4), DL, B),
                         absolute(difference(walkOf("ChecksumFirstPos/length", 6, DL, DL, B),
                                             constant(6))),
                         1)),
        walkFor("ChecksumReadLength", walkOf("ChecksumReadLength", 42, DL, DL, B)),
    };
    return g;
}

} // namespace constgen
