#pragma once

// The walk groups, one file each in this folder. To add one: write
// walks/<Name>Walks.cpp with `WalkGroup <name>Walks()` (its values, joint
// rules and walk shapes; see KeyDigestWalks.cpp), declare it here and APPEND
// it to kWalkGroups. Groups are planned and given ids in this order, so a
// group may use the values of the groups before it, and appending one never
// changes an earlier walk.

#include "../ValuePlan.h"

#include <array>

namespace constgen {

WalkGroup keyDigestWalks();  // KeyDigestWalks.cpp: the key-digest values
WalkGroup splitMergeWalks(); // SplitMergeWalks.cpp: the two-stream split and its merge
WalkGroup decoyRunWalks();   // DecoyRunWalks.cpp: the digits of DecoyDigitRun

inline constexpr std::array<WalkGroup (*)(), 3> kWalkGroups = {
    keyDigestWalks,
    splitMergeWalks,
    decoyRunWalks,
};

} // namespace constgen
