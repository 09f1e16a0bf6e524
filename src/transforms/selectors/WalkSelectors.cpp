#include "transforms/selectors/WalkSelectors.h"

#include "runtime/Number.h"
#include "transforms/MergeTwoStreams.h"
#include "transforms/SplitTwoStreamsRelay.h"
#include "transforms/digits/SubstituteDigits.h"
#include "transforms/digits/WalkDigitSubst1.h"
#include "transforms/generated/WalkSelectorsWalks.h"

#include <array>
#include <span>

namespace korimaru {

namespace {

// What one link applies to its argument before it calls the next link.
enum class Step : uint8_t { Split, Merge, Substitute, WalkSubstitute, Reverse };

using Link = std::span<const Step>;

Text applyStep(Session& s, UiPort& ui, const Text& text, Step step) {
    switch (step) {
    case Step::Split:
        return RelaySplitTwoStreams(s, ui, text);
    case Step::Merge:
        return MergeTwoStreams(s, ui, text);
    case Step::Substitute:
        return SubstituteDigits(s, ui, text);
    case Step::WalkSubstitute:
        return WalkDigitSubst1(s, ui, text);
    case Step::Reverse:
        return reversed(text);
    }
    return text;
}

// Link k of a pipeline: its steps on its own argument, then link k + 1 (or
// the bottom walk) with the result; the bottom's result comes back unchanged.
// Every link is a frame of its own, as the chain prescribes.
template <class Bottom>
auto runLink(Session& s, UiPort& ui, std::span<const Link> links, size_t k, const Text& text,
             const Bottom& bottom) -> decltype(bottom(text)) {
    if (k == links.size()) {
        return bottom(text);
    }
    Text t = text;
    for (Step step : links[k]) {
        t = applyStep(s, ui, t, step);
    }
    return runLink(s, ui, links, k + 1, t, bottom);
}

constexpr Step kSplit[] = {Step::Split};
constexpr Step kMerge[] = {Step::Merge};
constexpr Step kSubstitute[] = {Step::Substitute};
constexpr Step kWalkSubstitute[] = {Step::WalkSubstitute};
constexpr Step kReverse[] = {Step::Reverse};
constexpr Step kSplitReverse[] = {Step::Split, Step::Reverse};
constexpr Step kReverseSplit[] = {Step::Reverse, Step::Split};
constexpr Step kReverseMerge[] = {Step::Reverse, Step::Merge};
constexpr Step kMergeReverse[] = {Step::Merge, Step::Reverse};
constexpr std::span<const Step> kNothing{};

constexpr std::array<Link, 30> kLengthModLinks = {
    kSplitReverse,   kSubstitute, kSplit,          kSubstitute, kSplit,          kSubstitute,
    kSplit,          kSubstitute, kSplit,          kSubstitute, kSplit,          kSubstitute,
    kSplit,          kSubstitute, kSplit,          kReverse,    kReverse,        kMerge,
    kWalkSubstitute, kMerge,      kWalkSubstitute, kMerge,      kWalkSubstitute, kMerge,
    kWalkSubstitute, kMerge,      kWalkSubstitute, kMerge,      kWalkSubstitute, kReverseMerge};

constexpr std::array<Link, 10> kInsertMarkerLinks = {kReverseSplit, kSplit,       kSplit, kSplit,
                                                     kNothing,      kNothing,     kMerge, kMerge,
                                                     kMerge,        kMergeReverse};

constexpr std::array<Link, 9> kPickFromEndLinks = {kSplit, kSplit, kSplit, kSplit, kSplit,
                                                   kMerge, kMerge, kMerge, kMerge};

constexpr std::array<Link, 9> kPickFromEndAbsLinks = {
    kReverseSplit, kSplit, kSplit, kSplit, kSplit, kMerge, kMerge, kMerge, kMergeReverse};

// The last `count` characters' first one, in a one-character field: a blank
// for a count of 0 or an empty text.
Text pickFromEnd(const Text& text, int32_t count) {
    return CharSlot(right(text, count)).text();
}

} // namespace

uint8_t WalkLengthMod(Session& s, const Text& text) {
    return checkedByte(modInt32(len(text), s.walkInt32(kWalkLengthModDivisor)));
}

Text WalkInsertMarker(Session& s, const Text& text) {
    const int32_t head = s.walkInt32(kWalkInsertMarkerHead);
    const int32_t skip = s.walkInt32(kWalkInsertMarkerSkip);
    return left(text, head) + s.KeyFive.text() + right(text, subInt32(len(text), skip));
}

Text WalkPickFromEnd(Session& s, const Text& text) {
    return pickFromEnd(text, s.walkInt32(kWalkPickFromEnd));
}

Text WalkPickFromEndAbs(Session& s, const Text& text) {
    return pickFromEnd(text, s.walkInt32(kWalkPickFromEndAbs));
}

uint8_t PipeLengthMod(Session& s, UiPort& ui, const Text& text) {
    return runLink(s, ui, std::span<const Link>(kLengthModLinks), 0, text,
                   [&](const Text& t) { return WalkLengthMod(s, t); });
}

Text PipeInsertMarker(Session& s, UiPort& ui, const Text& text) {
    return runLink(s, ui, std::span<const Link>(kInsertMarkerLinks), 0, text, [&](const Text& t) {
        // A stop made a transform return the empty text, on
        // which the cut would raise: end quietly instead.
        if (s.stopRequested()) {
            return Text();
        }
        return WalkInsertMarker(s, t);
    });
}

Text PipePickFromEnd(Session& s, UiPort& ui, const Text& text) {
    return runLink(s, ui, std::span<const Link>(kPickFromEndLinks), 0, text,
                   [&](const Text& t) { return WalkPickFromEnd(s, t); });
}

Text PipePickFromEndAbs(Session& s, UiPort& ui, const Text& text) {
    return runLink(s, ui, std::span<const Link>(kPickFromEndAbsLinks), 0, text,
                   [&](const Text& t) { return WalkPickFromEndAbs(s, t); });
}

} // namespace korimaru
