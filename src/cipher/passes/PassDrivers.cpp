#include "cipher/passes/PassDrivers.h"

#include "cipher/generated/PassDriversWalks.h"
#include "cipher/passes/FiveCut.h"
#include "cipher/passes/PassDriverRelays.h"
#include "cipher/passes/SubstDispatch.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "transforms/MergeTwoStreamsRelay.h"
#include "transforms/SplitTwoStreamsRelay.h"

#include <algorithm>

namespace korimaru {

namespace {

enum class Turn { Right, Left };

// k: a walk digit less 5 (the walk gives the difference) plus the key's
// length, as a byte.
int32_t rotationCount(Session& s, const WalkDef& offset) {
    return checkedByte(int64_t{s.walkInt32(offset)} + len(s.KeyCode));
}

// The length of the key digit string of the key box's text.
int32_t keyDigitLength(Session& s, UiPort& ui) {
    return len(RelayKeyDigitString(s, ui, s.KeyCode));
}

// A rotation loop: for each counter value from `start` to `bound`, one message
// pump, then the text turns by k (right: its last k characters move to the
// front; left: its first k to the end). The steps are all the same rotation,
// so the text turns once by their sum, after the pumps; a step on a text
// shorter than k raises InvalidArgument after the first pump, as the step
// itself would. No stop test.
Text rotationLoop(UiPort& ui, Text t, int64_t start, int64_t bound, int32_t k, Turn turn) {
    const int64_t steps = bound - start + 1;
    if (steps <= 0) {
        return t;
    }
    ui.pumpMessages();
    if (len(t) < k) {
        raise(ErrorKind::InvalidArgument, "pass driver: a rotation longer than the text");
    }
    for (int64_t i = 1; i < steps; ++i) {
        ui.pumpMessages();
    }
    const auto n = static_cast<int64_t>(t.size());
    if (n == 0) {
        return t;
    }
    const auto by = static_cast<std::ptrdiff_t>((steps % n) * (k % n) % n);
    if (turn == Turn::Right) {
        std::rotate(t.begin(), t.end() - by, t.end());
    } else {
        std::rotate(t.begin(), t.begin() + by, t.end());
    }
    return t;
}

// A direction number against the threshold: up when it is at least H.
bool upwards(Session& s, const WalkDef& direction, int64_t threshold) {
    return s.walk(direction) >= static_cast<double>(threshold);
}

// The key parameters and the key digit length that the moves and replays use.
struct Steps {
    uint8_t paramA;
    uint8_t paramB;
    int32_t keyDigits; // L
    uint8_t setupB;    // C
    // A = ParamByteA + ParamByteB formed in byte width (only ever subtracted so).
    uint8_t byteA() const { return addByte(paramA, paramB); }
};

// B = KeyOffset + RoundBias + SetupByteA, in byte width in both directions.
uint8_t stepB(const Session& s) {
    return addByte(addByte(s.KeyOffset, s.RoundBias), s.SetupByteA);
}

// The encrypt side's move at round i, from the number in force; the first test
// that holds wins.
void moveTableNumber(Session& s, int64_t i, const Steps& st, int16_t threshold) {
    int32_t& no = s.SubstTableNo;
    if (i == s.walkInt32(kWalkEncryptHoldRound)) {
        return;
    }
    if (i == s.walkInt32(kWalkEncryptMoveRoundA)) {
        no = upwards(s, kWalkEncryptDirectionA, threshold)
                 ? addInt32(addInt32(no, st.paramA), st.paramB)
                 : subInt32(no, st.byteA());
    } else if (i == s.walkInt32(kWalkEncryptMoveRoundL)) {
        no = upwards(s, kWalkEncryptDirectionL, threshold) ? addInt32(no, st.keyDigits)
                                                           : subInt32(no, st.keyDigits);
    } else if (i == s.walkInt32(kWalkEncryptMoveRoundB)) {
        const uint8_t b = stepB(s);
        no = upwards(s, kWalkEncryptDirectionB, threshold) ? addInt32(no, b) : subInt32(no, b);
    } else if (i == s.walkInt32(kWalkEncryptMoveRoundC)) {
        no = upwards(s, kWalkEncryptDirectionC, threshold) ? addInt32(no, st.setupB)
                                                           : subInt32(no, st.setupB);
    }
}

// The decrypt side's number at round j: an absolute number from T0 at the
// replay rounds, else the number in force; the first test that holds wins.
void replayTableNumber(Session& s, int64_t j, const Steps& st, int32_t t0, int32_t threshold) {
    int32_t& no = s.SubstTableNo;
    // A in 32 bits when added, in byte width when subtracted.
    const auto plusA = [&] { return addInt32(st.paramA, st.paramB); };
    if (j == s.walkInt32(kWalkDecryptReplayAll)) {
        const uint8_t b = stepB(s);
        no = upwards(s, kWalkDecryptDirectionAll, threshold)
                 ? addInt32(t0, addInt32(addInt32(addInt32(plusA(), st.keyDigits), b), st.setupB))
                 : subInt32(t0,
                            addInt32(addInt32(addInt32(st.setupB, b), st.keyDigits), st.byteA()));
    } else if (j == s.walkInt32(kWalkDecryptReplayBLA)) {
        const uint8_t b = stepB(s);
        no = upwards(s, kWalkDecryptDirectionBLA, threshold)
                 ? addInt32(t0, addInt32(addInt32(b, st.keyDigits), plusA()))
                 : subInt32(t0, addInt32(addInt32(b, st.keyDigits), st.byteA()));
    } else if (j == s.walkInt32(kWalkDecryptReplayLA)) {
        no = upwards(s, kWalkDecryptDirectionLA, threshold)
                 ? addInt32(t0, addInt32(st.keyDigits, plusA()))
                 : subInt32(t0, addInt32(st.keyDigits, st.byteA()));
    } else if (j == s.walkInt32(kWalkDecryptReplayA)) {
        no = upwards(s, kWalkDecryptDirectionA, threshold) ? addInt32(t0, plusA())
                                                           : subInt32(t0, st.byteA());
    } else if (j == s.walkInt32(kWalkDecryptReplayStart)) {
        no = t0;
    }
}

// H = L + SubstTableStart + the six bytes, summed in 32 bits.
int32_t thresholdSum(const Session& s, int32_t keyDigits) {
    int32_t h = addInt32(keyDigits, s.SubstTableStart);
    for (const uint8_t byte :
         {s.ParamByteA, s.ParamByteB, s.RoundBias, s.KeyOffset, s.SetupByteA, s.SetupByteB}) {
        h = addInt32(h, byte);
    }
    return h;
}

} // namespace

Text EncryptPasses(Session& s, UiPort& ui, const Text& text) {
    Text t = text;
    const int32_t k = rotationCount(s, kWalkEncryptRotationOffset);
    const int32_t keyDigits = keyDigitLength(s, ui);

    const uint8_t firstBound = addByte(s.NumberByteB, s.SetupByteA);
    t = rotationLoop(ui, std::move(t), s.walkInt32(kWalkEncryptFirstLoopStart), firstBound, k,
                     Turn::Right);
    t = RelaySplitTwoStreams(s, ui, t);
    if (s.stopRequested()) {
        return {};
    }
    t = reversed(t);
    const int32_t secondBound =
        addInt32(addInt32(addInt32(len(t), s.SetupByteA), s.NumberByteA), s.NumberByteB);
    t = rotationLoop(ui, std::move(t), s.walkInt32(kWalkEncryptSecondLoopStart), secondBound, k,
                     Turn::Right);
    t = RelaySplitTwoStreams(s, ui, t);
    if (s.stopRequested()) {
        return {};
    }
    // A stop in the shuffle leaves its empty text to the rounds, which take
    // no harm from it: SubstTableNo is set as ever, and the first round
    // (its pump, its move, its table on nothing) ends on the stop.
    t = RelayShuffleRounds5(s, ui, t);

    s.SubstTableNo = s.SubstTableStart;
    const int16_t threshold = checkedInt16(thresholdSum(s, keyDigits));
    const int32_t last = s.walkInt32(kWalkEncryptLastRound);
    const int32_t first = s.walkInt32(kWalkEncryptFirstRound);
    const Steps steps{s.ParamByteA, s.ParamByteB, keyDigits, s.SetupByteB};
    for (int64_t i = first; i <= last; ++i) {
        ui.pumpMessages();
        moveTableNumber(s, i, steps, threshold);
        t = ApplySubst(s, ui, t);
        if (s.stopRequested()) {
            break;
        }
    }
    return t;
}

Text DecryptPasses(Session& s, UiPort& ui, const Text& text) {
    Text t = text;
    const int32_t k = rotationCount(s, kWalkDecryptRotationOffset);
    const int32_t keyDigits = keyDigitLength(s, ui);

    const int32_t t0 = s.SubstTableStart;
    s.SubstTableNo = t0;
    const int32_t threshold = thresholdSum(s, keyDigits);
    const int32_t last = s.walkInt32(kWalkDecryptLastRound);
    const int32_t first = s.walkInt32(kWalkDecryptFirstRound);
    const Steps steps{s.ParamByteA, s.ParamByteB, keyDigits, s.SetupByteB};
    for (int64_t j = first; j <= last; ++j) {
        ui.pumpMessages();
        replayTableNumber(s, j, steps, t0, threshold);
        t = ApplySubstInverse(s, ui, t);
        if (s.stopRequested()) {
            break;
        }
    }

    // After a stop the unshuffle and the merge give the empty text: leave with
    // it rather than rotate it.
    t = UnshuffleRounds5(s, ui, t);
    if (s.stopRequested()) {
        return {};
    }
    t = RelayMergeTwoStreams(s, ui, t);
    if (s.stopRequested()) {
        return {};
    }
    // The mirror of the encrypt side's second rotation loop: as many steps.
    const int32_t secondBound =
        addInt32(addInt32(addInt32(len(t), s.SetupByteA), s.NumberByteA), s.NumberByteB);
    t = rotationLoop(ui, std::move(t), s.walkInt32(kWalkDecryptSecondLoopStart), secondBound, k,
                     Turn::Left);
    t = reversed(t);
    t = RelayMergeTwoStreams(s, ui, t);
    if (s.stopRequested()) {
        return {};
    }
    // The mirror of its first loop, last.
    const uint8_t firstBound = addByte(s.NumberByteB, s.SetupByteA);
    return rotationLoop(ui, std::move(t), s.walkInt32(kWalkDecryptFirstLoopStart), firstBound, k,
                        Turn::Left);
}

} // namespace korimaru
