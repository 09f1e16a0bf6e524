/*
 * Runs the three five-cut loops of the cut-and-mark stretch, which share one shape: a bound from
 * the text length and key values, a start from a walk, and a round built from that loop's row of
 * cut walks. The loops differ in what they add to the common bound, and the second can also leave
 * out two of its cuts. A separate function adds up the rounds of all three without running them.
 */
#include "cipher/encode/FiveCutLoops.h"

#include "cipher/CoreStages.h"
#include "runtime/Number.h"
#include "transforms/generated/CutAndMarkWalks.h"

namespace korimaru {

// Row 0 belongs to fiveCutRounds1, row 1 to fiveCutRounds2 and row 2 to fiveCutRounds3. Within a
// row the heads come first, then the tails, both in cut order, so the entries at the same index
// describe one cut.
const std::array<FiveCutWalks, 3> kFiveCutLoopWalks = {
    {{{&kWalkCutLoop1HeadEnc1, &kWalkCutLoop1HeadEnc2, &kWalkCutLoop1HeadEnc3,
       &kWalkCutLoop1HeadEnc4, &kWalkCutLoop1HeadEnc5},
      {&kWalkCutLoop1TailEnc1, &kWalkCutLoop1TailEnc2, &kWalkCutLoop1TailEnc3,
       &kWalkCutLoop1TailEnc4, &kWalkCutLoop1TailEnc5}},
     {{&kWalkCutLoop2HeadEnc1, &kWalkCutLoop2HeadEnc2, &kWalkCutLoop2HeadEnc3,
       &kWalkCutLoop2HeadEnc4, &kWalkCutLoop2HeadEnc5},
      {&kWalkCutLoop2TailEnc1, &kWalkCutLoop2TailEnc2, &kWalkCutLoop2TailEnc3,
       &kWalkCutLoop2TailEnc4, &kWalkCutLoop2TailEnc5}},
     {{&kWalkCutLoop3HeadEnc1, &kWalkCutLoop3HeadEnc2, &kWalkCutLoop3HeadEnc3,
       &kWalkCutLoop3HeadEnc4, &kWalkCutLoop3HeadEnc5},
      {&kWalkCutLoop3TailEnc1, &kWalkCutLoop3TailEnc2, &kWalkCutLoop3TailEnc3,
       &kWalkCutLoop3TailEnc4, &kWalkCutLoop3TailEnc5}}}};

namespace {

int32_t bound1(Session& s, int32_t length) {
    return addInt32(addInt32(length, s.RoundBias), s.KeyOffset);
}

// With length 100, RoundBias 5, KeyOffset 3, switch value 2 and key length 8, bound1 is 108 and
// this bound is 118.
int32_t bound2(Session& s, int32_t length, int32_t switchValue, uint8_t keyLengthByte) {
    return addInt32(addInt32(bound1(s, length), switchValue), keyLengthByte);
}

// The two zero terms add nothing: the numbers used for bound2 give 108 + 8 = 116 here.
int32_t bound3(Session& s, int32_t length, uint8_t keyLengthByte) {
    constexpr int32_t noCount = 0;
    constexpr uint8_t noByte = 0;
    return addInt32(addInt32(addInt32(bound1(s, length), noCount), noByte), keyLengthByte);
}

// Both ends count, so start 5 and bound 5 give one round; a start past the bound gives 0, not a
// negative count. Widening first keeps the difference from overflowing.
int64_t roundsUpTo(int32_t start, int32_t bound) {
    return start > bound ? 0 : int64_t{bound} - start + 1;
}

// The text is overwritten even when a stop came, so on false the caller no longer has its input.
bool runLoop(Session& s, UiPort& ui, Text& text, int64_t rounds, const TextRound& round) {
    text = runRounds(s, ui, text, rounds, round);
    return !s.stopRequested();
}

} // namespace

int32_t switchDigit(Session& s) {
    return s.walkInt32(kWalkCutLoop2SwitchEnc);
}

bool fiveCutRounds1(Session& s, UiPort& ui, Text& text) {
    const int32_t bound = bound1(s, len(text));
    return runLoop(s, ui, text, roundsUpTo(s.walkInt32(kWalkCutLoop1StartEnc), bound),
                   fiveCutRound(s, kFiveCutLoopWalks[0]));
}

bool fiveCutRounds2(Session& s, UiPort& ui, Text& text, int32_t switchValue,
                    uint8_t keyLengthByte) {
    const int32_t bound = bound2(s, len(text), switchValue, keyLengthByte);
    const int64_t rounds = roundsUpTo(s.walkInt32(kWalkCutLoop2StartEnc), bound);
    // The gates compare walk constants only: a gated cut runs in every round
    // or in none.
    const std::array<bool, 5> runs = {s.walkInt32(kWalkCutLoop2Gate1) == switchValue, true,
                                      s.walkInt32(kWalkCutLoop2Gate3) == switchValue, true, true};
    // Only the first and third cuts are gated, each by its own walk against the switch value; the
    // other three run in every round.
    return runLoop(s, ui, text, rounds, fiveCutRound(s, kFiveCutLoopWalks[1], runs));
}

bool fiveCutRounds3(Session& s, UiPort& ui, Text& text, uint8_t keyLengthByte) {
    const int32_t bound = bound3(s, len(text), keyLengthByte);
    return runLoop(s, ui, text, roundsUpTo(s.walkInt32(kWalkCutLoop3StartEnc), bound),
                   fiveCutRound(s, kFiveCutLoopWalks[2]));
}

// Takes one length for all three loops, whereas each loop measures the text it is given. With
// length 100, starts of 1 and bounds of 108, 118 and 116, the total is 342.
int64_t fiveCutLoopRoundsFor(Session& s, int32_t length, uint8_t keyLengthByte) {
    return roundsUpTo(s.walkInt32(kWalkCutLoop1StartEnc), bound1(s, length)) +
           roundsUpTo(s.walkInt32(kWalkCutLoop2StartEnc),
                      bound2(s, length, switchDigit(s), keyLengthByte)) +
           roundsUpTo(s.walkInt32(kWalkCutLoop3StartEnc), bound3(s, length, keyLengthByte));
}

} // namespace korimaru
