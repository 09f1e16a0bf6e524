// The walk constants of the held digit around the cores' code-table coding.
//
// The code-table coders take two digits a unit, so the encrypt core holds back
// the last digit of an odd text (length Mod 2 <> 0, gate e < 7 always open)
// and writes it, after the reversed coded text, as one of the letters a-j;
// the decrypt core reads and cuts one character (|r - 7| = |t - 5| = 1) and
// appends the letter's digit after the decoding.
//
// HeldDigit starts at D0 = 8 * d0 - 4, the value that stands for "nothing
// held". The letter step runs when HeldDigit + 1 - w4 <> w1 + w2 + w3, so the
// plan makes w1 + w2 + w3 + w4 = D0 + 1: the step is skipped exactly for D0,
// and as D0 lies outside 0-9 (d0 >= 2) it runs for every held digit. The sum
// of four digits reaches 36 at most, so d0 <= 4.
//
// The ten letters' values are the ten digits in a drawn order, and each
// decrypt digit is the same planned value as its letter's encrypt value; the
// guards of "c" and "a" are 1, those of "b" and "d" anything but 1, so every
// held digit finds its letter and only its own.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <string>

namespace constgen {
namespace {

using korimaru::WalkSource;

constexpr const char* kLetters = "abcdefghij";

std::string letterValue(int i) {
    return std::string("HeldLetterValue_") + kLetters[i];
}

std::string checkPlan(const ValuePlan& plan) {
    auto v = [&](const std::string& name) { return plan.value(name); };
    const int64_t none = 8 * v("HeldDefaultSource") - 4;
    if (none >= 0 && none <= 9) {
        return "the default D0 is a digit: that digit could never be held";
    }
    if (none > 255) {
        return "the default D0 is not a byte";
    }
    const int64_t gateSum = v("HeldLetterGate1") + v("HeldLetterGate2") + v("HeldLetterGate3");
    const int64_t gate4 = v("HeldLetterGate4");
    if (none + 1 - gate4 != gateSum) {
        return "the letter step would run when nothing was held";
    }
    for (int64_t held = 0; held <= 9; ++held) {
        if (held + 1 - gate4 == gateSum) {
            return "the letter step would skip a held digit";
        }
    }
    if (v("EncodeTableStep") != v("EncodeTableUnit") || v("HeldRemainder") != 0) {
        return "the held digit's modulus is not the coders' two-digit unit";
    }
    if (v("HeldGuardB") == 1 || v("HeldGuardD") == 1) {
        return "the guard of b or d is 1: its digit would find no letter";
    }
    return {};
}

} // namespace

WalkGroup heldDigitWalks() {
    WalkGroup g;
    g.name = "HeldDigit";
    g.layer = "cipher";
    g.generatorFile = "walks/HeldDigitWalks.cpp";
    g.about = "The walk constants of the held digit and its letter around the code-table coding.\n"
              "src/cipher/encode/HeldDigitCoding.cpp and src/cipher/decode/HeldDigitDecoding.cpp\n"
              "read them.";

    const std::vector<int> values = drawnPermutation("HeldLetters");
    g.values = {
        drawn("HeldDefaultSource", 2, 4,
              "D0 = 8 d0 - 4 outside 0-9 (d0 >= 2); D0 + 1 = w1 + w2 + w3 + w4 <= 36 (d0 <= 4)"),
        drawn("HeldGate", 0, 6, "e < 7: holding is always considered"),
        fixedValue("HeldRemainder", 0, "an even text is coded whole"),
        fixedValue("HeldOne", 1,
                   "n = k = r = t = 1: one digit held and cut, one letter read and cut; "
                   "the guards of c and a"),
        drawn("HeldLetterGate1", 0, 9, "w1 + w2 + w3 = D0 + 1 - w4 (joint rule)"),
        drawn("HeldLetterGate2", 0, 9, "w1 + w2 + w3 = D0 + 1 - w4 (joint rule)"),
        drawn("HeldLetterGate3", 0, 9, "w1 + w2 + w3 = D0 + 1 - w4 (joint rule)"),
        drawn("HeldLetterGate4", 0, 9, "w1 + w2 + w3 = D0 + 1 - w4 (joint rule)"),
        drawn("HeldGuardB", 0, 9, "anything but 1 (joint rule)"),
        drawn("HeldGuardD", 0, 9, "anything but 1 (joint rule)"),
    };
    for (int i = 0; i < 10; ++i) {
        g.values.push_back(fixedValue(letterValue(i), values[static_cast<size_t>(i)],
                                      "drawn (Perm/HeldLetters): the ten digits, one a letter; "
                                      "the decrypt digit of the letter too"));
    }
    g.check = checkPlan;

    int reads = 17;
    const auto add = [&](const std::string& walk, const std::string& value, WalkSource first,
                         DigitSet set) {
        g.walks.push_back(WalkSpec{walk, value, walkOf(walk, reads, first, DL, set)});
        reads = reads % 23 + 11;
    };
    // The encrypt core.
    add("HeldDefaultSource", "HeldDefaultSource", DS, DigitSet::A);
    add("HeldGate", "HeldGate", DL, DigitSet::B);
    // The modulus is the coders' own unit (planned with them), so the two
    // cannot drift apart.
    add("HeldModulus", "EncodeTableStep", DS, DigitSet::B);
    add("HeldRemainder", "HeldRemainder", DL, DigitSet::A);
    add("HeldReadLength", "HeldOne", DS, DigitSet::A);
    add("HeldCutLength", "HeldOne", DL, DigitSet::B);
    for (int k = 1; k <= 4; ++k) {
        add("HeldLetterGate" + std::to_string(k), "HeldLetterGate" + std::to_string(k),
            k % 2 == 0 ? DS : DL, k <= 2 ? DigitSet::A : DigitSet::B);
    }
    add("HeldGuardC", "HeldOne", DS, DigitSet::B);
    add("HeldGuardA", "HeldOne", DL, DigitSet::A);
    add("HeldGuardB", "HeldGuardB", DS, DigitSet::A);
    add("HeldGuardD", "HeldGuardD", DL, DigitSet::B);
    for (int i = 0; i < 10; ++i) {
        add(letterValue(i), letterValue(i), i % 2 == 0 ? DL : DS,
            i % 3 == 0 ? DigitSet::B : DigitSet::A);
    }
    // The decrypt core: r = |x - 7|, t = |y - 5|, the letters' digits.
    g.walks.push_back(WalkSpec{
        "HeldLetterRead", "HeldOne",
        absolute(difference(walkOf("HeldLetterRead", 26, DS, DL, DigitSet::B), constant(7)))});
    g.walks.push_back(WalkSpec{
        "HeldLetterCut", "HeldOne",
        absolute(difference(walkOf("HeldLetterCut", 22, DL, DL, DigitSet::A), constant(5)))});
    for (int i = 0; i < 10; ++i) {
        add(std::string("HeldLetterDigit_") + kLetters[i], letterValue(i), i % 2 == 0 ? DS : DL,
            i % 3 == 1 ? DigitSet::B : DigitSet::A);
    }
    return g;
}

} // namespace constgen
