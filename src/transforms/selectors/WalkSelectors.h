#pragma once

// The key-code setup's four walk selectors: composite pipelines whose links
// each transform the text and call the next link, ending in a digit walk.
//
//  - PipeLengthMod (30 links): eight two-stream splits alternating with seven
//    SubstituteDigits, reversals, seven merges alternating with six
//    WalkDigitSubst1; WalkLengthMod returns the final length modulo a walk
//    digit (the empty text gives 0).
//  - PipeInsertMarker (10 links): reversed, split four times, merged four
//    times, reversed again (the caller's text itself); WalkInsertMarker keeps
//    its first A characters, puts KeyFive in and goes on after its first B.
//  - PipePickFromEnd (9 links): five splits, four merges; WalkPickFromEnd
//    returns the character a walk-given count from the end (a blank for a
//    count of 0 or an empty text; the first character when the text is
//    shorter).
//  - PipePickFromEndAbs (9 links): the same with a reversal before the splits
//    and after the merges, and the absolute value of its count.
//
// The splits are reached through RelaySplitTwoStreams, the other transforms
// directly. The links test no flag: a transform that finds a stop returns the
// empty text, which the later links carry on. Only where the walk at the
// bottom would raise on that empty text (WalkInsertMarker, whose tail skip is
// above 0) does the pipeline test the flags first and return the empty text,
// so that a stop during the setup never turns into an error message.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru {

uint8_t PipeLengthMod(Session& s, UiPort& ui, const Text& text);
Text PipeInsertMarker(Session& s, UiPort& ui, const Text& text);
Text PipePickFromEnd(Session& s, UiPort& ui, const Text& text);
Text PipePickFromEndAbs(Session& s, UiPort& ui, const Text& text);

// The walks at the bottom, for tests.
uint8_t WalkLengthMod(Session& s, const Text& text);
Text WalkInsertMarker(Session& s, const Text& text);
Text WalkPickFromEnd(Session& s, const Text& text);
Text WalkPickFromEndAbs(Session& s, const Text& text);

} // namespace korimaru
