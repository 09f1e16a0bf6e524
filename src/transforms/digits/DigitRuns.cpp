#include "transforms/digits/DigitRuns.h"

#include "runtime/Number.h"
#include "transforms/generated/ThreeCutWalks.h"
#include "transforms/rounds/RoundPower.h"

#include <array>
#include <functional>

namespace korimaru {

namespace {

constexpr std::array<const WalkDef*, 10> kKeys = {
    &kWalkRunsKey1, &kWalkRunsKey2, &kWalkRunsKey3, &kWalkRunsKey4, &kWalkRunsKey5,
    &kWalkRunsKey6, &kWalkRunsKey7, &kWalkRunsKey8, &kWalkRunsKey9, &kWalkRunsKey10};
constexpr std::array<const WalkDef*, 10> kOutputs = {
    &kWalkRunsOut1, &kWalkRunsOut2, &kWalkRunsOut3, &kWalkRunsOut4, &kWalkRunsOut5,
    &kWalkRunsOut6, &kWalkRunsOut7, &kWalkRunsOut8, &kWalkRunsOut9, &kWalkRunsOut10};
constexpr std::array<const WalkDef*, 10> kComparands = {
    &kWalkUnrunsComparand1, &kWalkUnrunsComparand2, &kWalkUnrunsComparand3, &kWalkUnrunsComparand4,
    &kWalkUnrunsComparand5, &kWalkUnrunsComparand6, &kWalkUnrunsComparand7, &kWalkUnrunsComparand8,
    &kWalkUnrunsComparand9, &kWalkUnrunsComparand10};
constexpr std::array<const WalkDef*, 10> kRuns = {
    &kWalkUnrunsRun1, &kWalkUnrunsRun2, &kWalkUnrunsRun3, &kWalkUnrunsRun4, &kWalkUnrunsRun5,
    &kWalkUnrunsRun6, &kWalkUnrunsRun7, &kWalkUnrunsRun8, &kWalkUnrunsRun9, &kWalkUnrunsRun10};

// The guard of a case (cases 2 and 4 only): the case appends only when it is
// above 0.
bool guardHolds(Session& s, std::size_t c) {
    if (c == 1) {
        return s.walk(kWalkRunsGuard2) > 0;
    }
    if (c == 3) {
        return s.walk(kWalkRunsGuard4) > 0;
    }
    return true;
}

// What the first case whose key is `value` appends (nothing when no key is,
// or its guard fails). Keys, guards and outputs are worked out only as far as
// the chain goes (the session remembers them).
Text caseOutput(Session& s, double value) {
    for (std::size_t c = 0; c < kKeys.size(); ++c) {
        if (s.walk(*kKeys[c]) != value) {
            continue;
        }
        if (!guardHolds(s, c)) {
            return {};
        }
        // Cases 1-9 append the DigitsLong character their walk ends on (none
        // past its end), case 10 the decimal text of its digit.
        return c + 1 < kKeys.size() ? s.walkText(*kOutputs[c]) : numberText(s.walk(*kOutputs[c]));
    }
    return {};
}

Text undoCaseOutput(Session& s, double value) {
    for (std::size_t c = 0; c < kComparands.size(); ++c) {
        if (s.walk(*kComparands[c]) == value) {
            return s.walkText(*kRuns[c]);
        }
    }
    return {};
}

// One pump a position from the walk's start to the end and a stop test after
// it (passed in bulk), then what `at` gives for each position, appended in
// order. The empty text when a stop ended them.
Text eachPosition(Session& s, UiPort& ui, const Text& text, const WalkDef& start,
                  const std::function<Text(int64_t)>& at) {
    const int64_t first = s.walkInt32(start);
    if (!passRounds(s, ui, int64_t{len(text)} - first + 1)) {
        return {};
    }
    Text result;
    for (int64_t i = first; i <= len(text); ++i) {
        result += at(i);
    }
    return result;
}

} // namespace

Text SubstituteDigitRuns(Session& s, UiPort& ui, const Text& text) {
    return eachPosition(s, ui, text, kWalkRunsStart, [&](int64_t i) {
        return caseOutput(s, readNumber(mid(text, i, s.walkInt32(kWalkRunsLength))));
    });
}

Text UnsubstituteDigitRuns(Session& s, UiPort& ui, const Text& text) {
    return eachPosition(s, ui, text, kWalkUnrunsStart, [&](int64_t i) {
        const CharSlot unit(mid(text, i, toInt32(s.walk(kWalkUnrunsFetch))));
        return undoCaseOutput(s, readNumber(unit.text()));
    });
}

Text RelaySubstituteDigitRuns(Session& s, UiPort& ui, const Text& text) {
    return relay(RelaySubstituteDigitRunsChain, text,
                 [&](const Text& t) { return SubstituteDigitRuns(s, ui, t); });
}

Text RelayUnsubstituteDigitRuns(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayUnsubstituteDigitRunsChain, text,
                 [&](const Text& t) { return UnsubstituteDigitRuns(s, ui, t); });
}

} // namespace korimaru
