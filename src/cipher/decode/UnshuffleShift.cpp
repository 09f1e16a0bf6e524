#include "cipher/decode/UnshuffleShift.h"

#include "cipher/CoreStages.h"
#include "cipher/generated/ShuffleShiftWalks.h"
#include "runtime/Number.h"
#include "transforms/numbers/FormattedGroup.h"
#include "transforms/rounds/RoundPower.h"

#include <array>
#include <functional>
#include <map>

namespace korimaru {

namespace {

const std::array<const WalkDef*, 3> kTails = {&kWalkUnshufTailDec3, &kWalkUnshufTailDec2,
                                              &kWalkUnshufTailDec1};
const std::array<const WalkDef*, 3> kCuts = {&kWalkUnshufCutDec3, &kWalkUnshufCutDec2,
                                             &kWalkUnshufCutDec1};

enum class Fast { Done, Stopped, NotPossible };

// Every outer round is the same when the unshift reads every position: it maps
// each character by itself (through the number its one-character buffer
// reads) to one character, and the inner rounds that follow are one
// permutation's power, since neither changes the length. The map commutes with
// the permutation, so `outer` rounds are the map applied `outer` times and the
// permutation's power (inner rounds × outer), with every pump point and stop
// test of the loop passed in bulk. NotPossible (nothing done) when the unshift
// starts later than the first position or a round or a read would raise: the
// rounds then run one by one.
Fast allRoundsAtOnce(Session& s, UiPort& ui, Text& text, int64_t outer, int32_t slice,
                     const TextRound& inner, const std::function<Text(double)>& unshift) {
    if (outer <= 0) {
        return Fast::Done;
    }
    if (s.walkInt32(kWalkShufStartDec) != 1 || slice < 0) {
        return Fast::NotPossible;
    }
    const int32_t length = len(text);
    const int64_t innerRounds = int64_t{addInt32(addInt32(length, s.RoundBias), s.KeyOffset)} -
                                s.walkInt32(kWalkShufInnerStartDec) + 1;
    const BulkRounds bulk = bulkRounds(length, innerRounds, inner);
    if (!bulk.possible) {
        return Fast::NotPossible;
    }
    for (int64_t m = 0; m < outer; ++m) {
        ui.pumpMessages();
        if (!passRounds(s, ui, length) || !passRounds(s, ui, innerRounds)) {
            text.clear();
            return Fast::Stopped;
        }
    }
    // What one unshift reads at a character, and what `outer` unshifts leave
    // of a character that reads v (each later one reads what the one before
    // it wrote).
    const auto reads = [slice](char16_t c) {
        return readNumber(CharSlot(mid(Text(1, c), 1, slice)).text());
    };
    std::map<double, char16_t> after;
    const auto afterAll = [&](double v) {
        const auto known = after.find(v);
        if (known != after.end()) {
            return known->second;
        }
        char16_t c = unshift(v)[0];
        for (int64_t m = 1; m < outer; ++m) {
            c = unshift(reads(c))[0];
        }
        after.emplace(v, c);
        return c;
    };
    std::map<char16_t, char16_t> byChar;
    for (char16_t& c : text) {
        auto [at, added] = byChar.try_emplace(c, u'\0');
        if (added) {
            at->second = afterAll(reads(c));
        }
        c = at->second;
    }
    if (bulk.permutation) {
        text = bulk.permutation->applyPower(text, innerRounds * outer);
    }
    return Fast::Done;
}

} // namespace

bool undoFormattedGroup(Session& s, UiPort& ui, Text& text) {
    text = RelayUndoInsertFormattedGroup(s, ui, text);
    return !s.stopRequested();
}

bool unshuffleShiftRounds(Session& s, UiPort& ui, Text& text) {
    int32_t bound = addInt32(s.walkInt32(kWalkShufOuterTermDec), s.RoundBias);
    bound = addInt32(bound, s.KeyOffset);
    bound = addInt32(bound, s.NumberByteA);
    const TextRound inner = [&](const Text& t) {
        Text u = t;
        for (std::size_t c = 0; c < kTails.size(); ++c) {
            const Text moved = right(u, s.walkInt32(*kTails[c]));
            const Text rest = left(u, subInt32(len(u), s.walkInt32(*kCuts[c])));
            u = (c == 1 ? moved : reversed(moved)) + rest;
        }
        return u;
    };
    // The fixed digit goes back to R, every other loses the step.
    const double match = s.walk(kWalkShufFixedDec);
    const double restore = s.walk(kWalkShufRestore);
    const double step = s.walk(kWalkShufStepDec);
    const auto unshift = [&](double v) {
        return CharSlot(numberText(v == match ? restore : v - step)).text();
    };
    const int64_t start = s.walkInt32(kWalkShufOuterStartDec);
    const Fast fast = allRoundsAtOnce(s, ui, text, int64_t{bound} - start + 1,
                                      s.walkInt32(kWalkUnshufSlice), inner, unshift);
    if (fast == Fast::Stopped) {
        return false;
    }
    for (int64_t m = start; fast == Fast::NotPossible && m <= bound; ++m) {
        ui.pumpMessages();
        if (!mapPositions(s, ui, text, s.walkInt32(kWalkShufStartDec),
                          s.walkInt32(kWalkUnshufSlice), unshift)) {
            text.clear();
            return false;
        }
        const int32_t innerBound = addInt32(addInt32(len(text), s.RoundBias), s.KeyOffset);
        const int64_t innerRounds =
            static_cast<int64_t>(innerBound) - s.walkInt32(kWalkShufInnerStartDec) + 1;
        text = runRounds(s, ui, text, innerRounds, inner);
        if (innerRounds > 0 && s.stopRequested()) {
            text.clear();
            return false;
        }
    }
    text = reversed(text);
    return true;
}

} // namespace korimaru
