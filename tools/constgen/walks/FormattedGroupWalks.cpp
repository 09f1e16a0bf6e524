// The walk constants of InsertFormattedGroup and UndoInsertFormattedGroup.
//
// The insertion always runs (its test run is empty, so it reads 0, and its
// threshold is 0) and writes a constant group: its value run is empty (0) less
// k = 0, formatted with the pattern "00000" (five pieces of 0), after the
// first a characters, cutting nothing (b = a). The undo's guard always holds
// (an empty guard field, limit 0); it rewrites the five characters behind the
// group in place (shift 0, the same pattern restores their leading zeros) and
// its tail cut skips the group: head a, field a + 6 .. a + 10, tail from
// a + 11. The text there is a digit text of at least the key slice's six
// integrity digits, so a of 0-1 leaves five characters behind the group.

#include "WalkChains.h"
#include "WalkGroups.h"

#include <string>

namespace constgen {
namespace {

using korimaru::WalkSource;

Shape digitOf(const std::string& name, int reads) {
    return walkOf(name, reads, reads % 2 == 0 ? DS : DL, DL);
}

// A walk digit less a constant: gives `value` (0-9 + c) with c drawn.
Shape lessDrawn(const std::string& name, int reads, int value) {
    const int c = static_cast<int>(Rng::stream("Const/" + name).range(0, 9 - value));
    return combine({{+1, digitOf(name, reads)}}, -c);
}

} // namespace

WalkGroup formattedGroupWalks() {
    WalkGroup g;
    g.name = "FormattedGroup";
    g.layer = "transforms";
    g.generatorFile = "walks/FormattedGroupWalks.cpp";
    g.about = "The walk constants of InsertFormattedGroup and UndoInsertFormattedGroup.\n"
              "src/transforms/numbers/FormattedGroup.cpp reads them.";

    const int head = static_cast<int>(Rng::stream("Plan/FormattedGroup").range(0, 1));
    g.values = {
        fixedValue("GroupOne", 1, "run starts: position 1"),
        fixedValue("GroupZero", 0,
                   "empty runs, threshold and limit 0, k = 0, shift 0, every pattern piece 0"),
        fixedValue("GroupHead", head, "drawn 0-1: a = b = the undo's head length"),
        fixedValue("GroupFieldStart", head + 6, "a + 6: the five characters behind the group"),
        fixedValue("GroupFieldLength", 5, "the pattern's width"),
        fixedValue("GroupTailCut", head + 10, "a + 10: the tail skips the group and the field"),
    };
    int reads = 20;
    const auto add = [&](const std::string& walk, const std::string& value, int target) {
        g.walks.push_back(WalkSpec{walk, value, lessDrawn(walk, reads++, target)});
    };
    add("GroupTestStart", "GroupOne", 1);
    add("GroupTestLength", "GroupZero", 0);
    add("GroupThreshold", "GroupZero", 0);
    add("GroupHeadEnc", "GroupHead", head);
    add("GroupValueStart", "GroupOne", 1);
    add("GroupValueLength", "GroupZero", 0);
    add("GroupOffset", "GroupZero", 0);
    for (int i = 1; i <= 5; ++i) {
        add("GroupPieceEnc" + std::to_string(i), "GroupZero", 0);
    }
    add("GroupCutEnc", "GroupHead", head);
    add("GroupGuardStart", "GroupOne", 1);
    add("GroupGuardLength", "GroupZero", 0);
    add("GroupGuardLimit", "GroupZero", 0);
    add("GroupHeadDec", "GroupHead", head);
    g.walks.push_back(WalkSpec{"GroupFieldStartDec", "GroupFieldStart",
                               combine({{+1, digitOf("GroupFieldStartDec", 40)},
                                        {+1, digitOf("GroupFieldStartDec/b", 41)}})});
    add("GroupFieldLengthDec", "GroupFieldLength", 5);
    add("GroupShift", "GroupZero", 0);
    g.walks.push_back(WalkSpec{
        "GroupTailCutDec", "GroupTailCut",
        combine({{+1, digitOf("GroupTailCutDec", 42)}, {+1, digitOf("GroupTailCutDec/b", 43)}})});
    reads = 50;
    for (int i = 1; i <= 5; ++i) {
        add("GroupPieceDec" + std::to_string(i), "GroupZero", 0);
    }
    return g;
}

} // namespace constgen
