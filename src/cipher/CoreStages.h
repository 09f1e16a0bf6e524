#pragma once

// How the cores run a stretch of stages: one after another on the working
// text, with a test of the stop flags after each. A stage that a stop ends
// returns the empty text (or its text so far); the test keeps it from ever
// reaching the next stage, which might raise on it, so a user's stop never
// turns into an error.

#include "runtime/DigitWalk.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"
#include "transforms/rounds/RoundPower.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace korimaru {

using CoreStage = Text (*)(Session&, UiPort&, const Text&);

// Runs `stages` in order on `text`. False when a stop flag was found set after
// a stage (the text is then to be dropped).
bool runStages(Session& s, UiPort& ui, Text& text, std::initializer_list<CoreStage> stages);

// StrReverse as a stage.
Text reverseStage(Session& s, UiPort& ui, const Text& text);

// The encrypt core's cuts: the last `tail` characters of `text`, followed by
// its first `head` characters (reversed in the reverse-move). A negative count
// raises InvalidArgument.
Text rotateCut(const Text& text, int64_t head, int64_t tail);
Text reverseMoveCut(const Text& text, int64_t head, int64_t tail);

// The walks of the encrypt core's five-cut rounds: cut c takes the first
// heads[c] characters behind the last Len - tails[c] (heads[c] = tails[c]
// keeps every character).
struct FiveCutWalks {
    std::array<const WalkDef*, 5> heads;
    std::array<const WalkDef*, 5> tails;
};

// One round of five cuts: rotation, reverse-move, rotation, reverse-move,
// rotation; cut c only where runs[c]. The walks are read as the round runs.
TextRound fiveCutRound(Session& s, const FiveCutWalks& walks,
                       std::array<bool, 5> runs = {true, true, true, true, true});

// A per-character digit loop: for every position from `from` to the end, one
// pump and a stop test (passed in bulk), the first of the `slice` characters
// there read as a number (a non-digit reads 0) and replaced by the text `map`
// gives. False when a stop ended it (the text is then left as it was).
bool mapPositions(Session& s, UiPort& ui, Text& text, int64_t from, int32_t slice,
                  const std::function<Text(double)>& map);

} // namespace korimaru
