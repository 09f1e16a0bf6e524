// The walk constants of the two pass drivers (EncryptPasses, DecryptPasses)
// and of the key digit string (KeyDigitString) whose length both use.
//
// The decrypt driver undoes the encrypt driver for every key code only if
// their walks give values that fit together; each such value is planned once
// and both drivers' walks are solved against it:
//   PassRotationOffset  k = key length + this, on both roads (-5 or -4: k is
//                       2-34 for the key codes the encrypt command accepts,
//                       so every rotation fits the shortest text the driver
//                       takes, a strength letter and 33 characters);
//   PassFirstLoopStart  the encrypt side's first rotation loop starts at a
//                       walk digit less 4, the decrypt side's mirror loop at
//                       the distance of a walk digit from 8: the two count the
//                       same rotations only for a start of 0-5;
//   PassSecondLoopStart a walk digit less 5 on both sides.
//
// The substitution rounds. The encrypt side runs rounds F = 1 to E = 18 and
// moves the table number by A (ParamByteA + ParamByteB) at round 2, by L (the
// key digit string's length) at 4, by B (KeyOffset + RoundBias + SetupByteA)
// at 7 and by C (SetupByteB) at 11; round 5 is the hold round, which no move
// shares. Its table numbers, round by round:
//     T0, A, A, AL, AL, AL, ALB x 4, ALBC x 8.
// The decrypt side runs rounds -5 to 12, 18 as well, and sets the numbers the
// replays can reach (after all four moves, after B L A, after L A, after A,
// the start) at -5, 3, 7, 10 and 12: the same numbers in the reverse order.
// The replays can only reach the numbers after the moves by A, then L, then B,
// then C, so the encrypt side's moves must come in that order.
//
// Directions. One sign of the decrypt side stands for up to four moves of the
// encrypt side, for every key code, so all eight direction numbers must give
// the same answer for every threshold H: each is three parts of 10 to 17
// joined, a number above 101,000, while the encrypt side holds H in 16 bits
// (at most 32,767): every move and every replay goes up. So A is always added
// in 32 bits and never formed in byte width, and ParamByteA + ParamByteB may
// take any value up to 510.
//
// The key digit string: KeyDigitStart 1-5 (a 5-character decrypt key converts
// too), KeyDigitSliceLength 1-9 (0 would make every character a blank, so
// that the length spoke of the key's length only), KeyDigitOffset any five
// digits, KeyDigitFallback ten digits (only its length counts).
//
// Shapes, those the drivers read their values through: every driver value is a
// walk digit (the digit a chain over DigitsShort, DigitsLong and DigitSetB
// reads last), less or plus a constant; F and E are runs of one DigitSetB
// string, as long as the distance of a walk digit from 9 (F) or 8 (E), from a
// walk-given place; each direction number joins three walk digits plus 8. The
// key digit string's constants are walk digits over DigitsShort, DigitsLong and
// DigitSetA, the offset five of them joined.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <array>
#include <string>
#include <vector>

namespace constgen {
namespace {

using korimaru::digitSetA;
using korimaru::digitSetB;
using korimaru::StepForm;
using korimaru::WalkSource;

// A walk digit: a chain from a fixed read of `first` through `rest` (the
// strings of `set` among them) to a last read of DigitsLong at a·a'·x + b,
// which reaches far enough into DigitsLong to land on any digit.
Shape landingDigit(const std::string& name, WalkSource first, ReadMix rest, DigitSet set) {
    std::vector<StepSpec> steps = mixedSteps(name, rest, DL, set);
    steps.back() = step(DL, StepForm::AAXB, {1, 9}, {1, 9});
    return chain(first, std::move(steps));
}

// A walk digit over DigitsShort, DigitsLong and DigitSetB, plus `added`.
Shape driverDigit(const std::string& name, WalkSource first, ReadMix rest, int32_t added) {
    return combine({{+1, landingDigit(name, first, rest, DigitSet::B)}}, added);
}

// |walk digit - from|: a run length measured from a constant.
Shape distanceFrom(const std::string& name, WalkSource first, ReadMix rest, int32_t from) {
    return absolute(driverDigit(name, first, rest, -from));
}

// A round number of the round range: a run of `width` digits of DigitSetB
// string `string`, from a place a walk digit gives, as long as the distance of
// another walk digit from `from`.
Shape roundRun(const std::string& name, int string, int32_t from, int width) {
    const Shape place = landingDigit(name + "/place", DS, {4, 5, 4}, DigitSet::B);
    return runAt(digitSetB(string), place, step(digitSetB(string), StepForm::XB, {1, 1}, {1, 9}),
                 distanceFrom(name + "/length", DL, {3, 4, 3}, from), width);
}

// A direction number: three walk digits plus 8, each written in two digits,
// joined and read back as one number.
Shape directionNumber(const std::string& name) {
    std::vector<Shape> parts;
    for (int i = 1; i <= 3; ++i) {
        parts.push_back(driverDigit(name + "/" + std::to_string(i), i == 2 ? DL : DS, {3, 3, 3}, 8)
                            .writtenIn(2));
    }
    return join(std::move(parts));
}

// The key digit string's walk digits read DigitSetA.
Shape keyDigit(const std::string& name, WalkSource first, ReadMix rest) {
    return landingDigit(name, first, rest, DigitSet::A);
}

const std::array<const char*, 4> kEncryptDirections = {"EncryptDirectionA", "EncryptDirectionL",
                                                       "EncryptDirectionB", "EncryptDirectionC"};
const std::array<const char*, 4> kDecryptDirections = {"DecryptDirectionAll", "DecryptDirectionBLA",
                                                       "DecryptDirectionLA", "DecryptDirectionA"};

// The round schedule, simulated: the moves applied in each round of the
// encrypt side (bits A = 1, L = 2, B = 4, C = 8) against the numbers the
// decrypt side sets, round for round in the reverse order.
std::string checkPlan(const ValuePlan& plan) {
    auto v = [&](const char* name) { return plan.value(name); };
    constexpr int A = 1, L = 2, B = 4, C = 8;
    std::vector<int> encrypt;
    int moved = 0;
    int order = 0; // the moves must come in the order A, L, B, C
    for (int64_t i = v("PassFirstRound"); i <= v("PassLastRound"); ++i) {
        int move = 0;
        if (i == v("PassHoldRound")) {
            move = 0;
        } else if (i == v("PassMoveRoundA")) {
            move = A;
        } else if (i == v("PassMoveRoundL")) {
            move = L;
        } else if (i == v("PassMoveRoundB")) {
            move = B;
        } else if (i == v("PassMoveRoundC")) {
            move = C;
        }
        if (move != 0) {
            if (move != (order == 0 ? A : order * 2)) {
                return "the encrypt side's moves do not come in the order A, L, B, C";
            }
            order = move;
            moved |= move;
        }
        encrypt.push_back(moved);
    }
    if (moved != (A | L | B | C)) {
        return "a move of the encrypt side never happens";
    }
    std::vector<int> decrypt;
    int set = 0;
    for (int64_t j = v("PassReplayFirst"); j <= v("PassReplayLast"); ++j) {
        if (j == v("PassReplayAll")) {
            set = A | L | B | C;
        } else if (j == v("PassReplayBLA")) {
            set = A | L | B;
        } else if (j == v("PassReplayLA")) {
            set = A | L;
        } else if (j == v("PassReplayA")) {
            set = A;
        } else if (j == v("PassReplayStart")) {
            set = 0;
        }
        decrypt.push_back(set);
    }
    if (std::vector<int>(encrypt.rbegin(), encrypt.rend()) != decrypt) {
        return "the decrypt side does not visit the encrypt side's numbers in the reverse order";
    }
    for (const auto* names : {&kEncryptDirections, &kDecryptDirections}) {
        for (const char* name : *names) {
            if (v(name) <= 32767) {
                return std::string(name) + " can lie below the encrypt side's threshold";
            }
        }
    }
    return {};
}

} // namespace

WalkGroup passDriverWalks() {
    WalkGroup g;
    g.name = "PassDrivers";
    g.layer = "cipher";
    g.generatorFile = "walks/PassDriverWalks.cpp";
    g.about = "The walk constants of the encrypt and decrypt pass drivers (EncryptPasses,\n"
              "DecryptPasses) and of the key digit string whose length they use (KeyDigitString).\n"
              "The decrypt driver's rotation count, loop starts, rounds, replays and directions\n"
              "undo the encrypt driver's by construction. src/cipher/passes/PassDrivers.cpp and\n"
              "src/cipher/passes/KeyDigitString.cpp read them.";

    const char* const schedule = "the round schedule (see PassDriverWalks.cpp): 18 rounds, "
                                 "four moves in the order A, L, B, C, replayed backwards";
    g.values = {
        drawn("PassRotationOffset", -5, -4,
              "k = key length + this: 2-34 for the keys the encrypt command accepts, so every "
              "rotation fits the shortest text the driver takes"),
        drawn("PassFirstLoopStart", 0, 5,
              "a walk digit less 4 on the encrypt side, the distance of one from 8 on the "
              "decrypt side: equal only from 0 to 5"),
        drawn("PassSecondLoopStart", -5, 4, "a walk digit less 5 on both sides"),
        fixedValue("PassFirstRound", 1, schedule),
        fixedValue("PassLastRound", 18, schedule),
        fixedValue("PassHoldRound", 5, schedule),
        fixedValue("PassMoveRoundA", 2, schedule),
        fixedValue("PassMoveRoundL", 4, schedule),
        fixedValue("PassMoveRoundB", 7, schedule),
        fixedValue("PassMoveRoundC", 11, schedule),
        fixedValue("PassReplayFirst", -5, schedule),
        fixedValue("PassReplayLast", 12, schedule),
        fixedValue("PassReplayAll", -5, schedule),
        fixedValue("PassReplayBLA", 3, schedule),
        fixedValue("PassReplayLA", 7, schedule),
        fixedValue("PassReplayA", 10, schedule),
        fixedValue("PassReplayStart", 12, schedule),
    };
    // Three parts of 10-17 each: above any threshold the encrypt side can hold.
    const std::array<int64_t, 4> encryptDirections = {131116, 151012, 121714, 161310};
    const std::array<int64_t, 4> decryptDirections = {141512, 111613, 171015, 101417};
    const char* const up = "three parts of 10-17 joined: above every 16-bit threshold, so every "
                           "move goes up and A is never subtracted in byte width";
    for (size_t i = 0; i < 4; ++i) {
        g.values.push_back(fixedValue(kEncryptDirections[i], encryptDirections[i], up));
    }
    for (size_t i = 0; i < 4; ++i) {
        g.values.push_back(fixedValue(kDecryptDirections[i], decryptDirections[i], up));
    }
    g.values.push_back(
        drawn("KeyDigitStart", 1, 5, "the first key position converted; a 5-character key too"));
    g.values.push_back(drawn("KeyDigitSliceLength", 1, 9,
                             "the slice that fills the one-character buffer; 0 would blank "
                             "every character"));
    g.values.push_back(
        drawn("KeyDigitOffset", 0, 99999, "added to every character code").asDigits(5));
    g.values.push_back(drawn("KeyDigitFallback", 1, 2147483647,
                             "the result for a digit text that reads 0; only its ten digits "
                             "count")
                           .asDigits(10));
    g.check = checkPlan;

    g.walks = {
        // The encrypt side.
        WalkSpec{"EncryptRotationOffset", "PassRotationOffset",
                 driverDigit("EncryptRotationOffset", DS, {6, 7, 6}, -5)},
        WalkSpec{"EncryptFirstLoopStart", "PassFirstLoopStart",
                 driverDigit("EncryptFirstLoopStart", DL, {5, 5, 5}, -4)},
        WalkSpec{"EncryptSecondLoopStart", "PassSecondLoopStart",
                 driverDigit("EncryptSecondLoopStart", DS, {5, 6, 5}, -5)},
        WalkSpec{"EncryptLastRound", "PassLastRound", roundRun("EncryptLastRound", 6, 8, 2)},
        WalkSpec{"EncryptFirstRound", "PassFirstRound", roundRun("EncryptFirstRound", 3, 9, 1)},
        WalkSpec{"EncryptHoldRound", "PassHoldRound",
                 driverDigit("EncryptHoldRound", DS, {4, 4, 4}, 0)},
        WalkSpec{"EncryptMoveRoundA", "PassMoveRoundA",
                 driverDigit("EncryptMoveRoundA", DL, {4, 5, 4}, -5)},
        WalkSpec{"EncryptMoveRoundL", "PassMoveRoundL",
                 driverDigit("EncryptMoveRoundL", DS, {5, 4, 4}, -3)},
        WalkSpec{"EncryptMoveRoundB", "PassMoveRoundB",
                 driverDigit("EncryptMoveRoundB", DL, {4, 4, 5}, -2)},
        WalkSpec{"EncryptMoveRoundC", "PassMoveRoundC",
                 driverDigit("EncryptMoveRoundC", DS, {4, 5, 5}, 3)},
        // The decrypt side.
        WalkSpec{"DecryptRotationOffset", "PassRotationOffset",
                 driverDigit("DecryptRotationOffset", DL, {7, 6, 6}, -5)},
        WalkSpec{"DecryptLastRound", "PassReplayLast",
                 driverDigit("DecryptLastRound", DS, {4, 4, 5}, 3)},
        WalkSpec{"DecryptFirstRound", "PassReplayFirst",
                 driverDigit("DecryptFirstRound", DL, {5, 4, 4}, -5)},
        WalkSpec{"DecryptReplayAll", "PassReplayAll",
                 driverDigit("DecryptReplayAll", DS, {3, 4, 3}, -9)},
        WalkSpec{"DecryptReplayBLA", "PassReplayBLA",
                 driverDigit("DecryptReplayBLA", DL, {4, 3, 3}, -3)},
        WalkSpec{"DecryptReplayLA", "PassReplayLA",
                 driverDigit("DecryptReplayLA", DS, {3, 3, 4}, 0)},
        WalkSpec{"DecryptReplayA", "PassReplayA", driverDigit("DecryptReplayA", DL, {4, 4, 3}, 2)},
        WalkSpec{"DecryptReplayStart", "PassReplayStart",
                 driverDigit("DecryptReplayStart", DS, {3, 5, 3}, 4)},
        WalkSpec{"DecryptSecondLoopStart", "PassSecondLoopStart",
                 driverDigit("DecryptSecondLoopStart", DL, {5, 5, 6}, -5)},
        WalkSpec{"DecryptFirstLoopStart", "PassFirstLoopStart",
                 distanceFrom("DecryptFirstLoopStart", DS, {6, 5, 5}, 8)},
        // The key digit string.
        WalkSpec{"KeyDigitStart", "KeyDigitStart", keyDigit("KeyDigitStart", DS, {5, 5, 5})},
        WalkSpec{"KeyDigitSliceLength", "KeyDigitSliceLength",
                 keyDigit("KeyDigitSliceLength", DL, {4, 5, 5})},
        WalkSpec{"KeyDigitOffset", "KeyDigitOffset",
                 join({keyDigit("KeyDigitOffset/1", DS, {2, 2, 2}),
                       keyDigit("KeyDigitOffset/2", DL, {2, 2, 2}),
                       keyDigit("KeyDigitOffset/3", digitSetA(3), {2, 2, 2}),
                       keyDigit("KeyDigitOffset/4", DS, {2, 2, 2}),
                       keyDigit("KeyDigitOffset/5", DL, {2, 2, 2})})},
        WalkSpec{"KeyDigitFallback", "KeyDigitFallback", digits(DL, 10)},
    };
    for (size_t i = 0; i < 4; ++i) {
        g.walks.push_back(WalkSpec{kEncryptDirections[i], kEncryptDirections[i],
                                   directionNumber(kEncryptDirections[i])});
        g.walks.push_back(WalkSpec{kDecryptDirections[i], kDecryptDirections[i],
                                   directionNumber(kDecryptDirections[i])});
    }
    return g;
}

} // namespace constgen
