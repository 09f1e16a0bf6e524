#pragma once

// UnmarkRuns, the decrypt side of MarkRuns (cipher/encode/MarkRuns.h), member
// by member: when the text holds a marker of the member's set, every marker
// and the character after it become RunBase + k copies of that character
// (marker k); every other character is copied.
//
// Every member searches a marker text of ten characters: member 3 keeps its
// seven markers followed by three blanks, so once its text holds one of its
// markers a blank there counts as marker 8, 9 or 10 (no text the encrypt side
// writes holds a blank; a damaged one gets it expanded like any marker). Only
// the markers themselves decide whether the member runs at all.
//
// A marker (or member 3's blank) in the last position (a text no encryption
// made) raises InvalidArgument; a marker stands for at most RunBase + 10
// characters, so damaged input never asks for more. One pump per position,
// the stop test after each (passed in bulk); false when a stop ended it (the
// text is then to be dropped).

#include "cipher/RunMarkMembers.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

bool unmarkRuns(Session& s, UiPort& ui, Text& text, RunMarkMember member);

} // namespace korimaru
