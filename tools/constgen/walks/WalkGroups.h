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

WalkGroup keyDigestWalks();          // KeyDigestWalks.cpp: the key-digest values
WalkGroup splitMergeWalks();         // SplitMergeWalks.cpp: the two-stream split and its merge
WalkGroup decoyRunWalks();           // DecoyRunWalks.cpp: the digits of DecoyDigitRun
WalkGroup charNumberWalks();         // CharNumberWalks.cpp: CharsToNumbers and NumbersToChars
WalkGroup digitSubstWalks();         // DigitSubstWalks.cpp: SubstituteDigits and UnsubstituteDigits
WalkGroup walkDigitSubstWalks();     // WalkDigitSubstWalks.cpp: WalkDigitSubst1
WalkGroup formatCharNumbersWalks();  // FormatCharNumbersWalks.cpp: FormatCharNumbers
WalkGroup tailFieldWalks();          // TailFieldWalks.cpp: SplitTailField
WalkGroup walkDigitShiftWalks();     // WalkDigitShiftWalks.cpp: WalkDigitShift
WalkGroup shuffleRounds2Walks();     // RoundWalks.cpp: ShuffleRounds2
WalkGroup walkTransposeArgs5Walks(); // RoundWalks.cpp: WalkTransposeArgs5
WalkGroup walkSelectorWalks();       // RoundWalks.cpp: the four walk selectors
WalkGroup codeTableWalks();          // CodeTableWalks.cpp: the code-table coders
WalkGroup keyNumberWalks();          // KeyNumberWalks.cpp: KeyNumberA, KeyNumberB, KeyChecksum
WalkGroup keyPiecesWalks();          // KeyPiecesWalks.cpp: KeyPiecesA, KeyPiecesB, TwoDigitCodes
WalkGroup keySetupWalks();           // KeySetupWalks.cpp: SetKeyCode and KeyParams
WalkGroup passDriverWalks();   // PassDriverWalks.cpp: EncryptPasses, DecryptPasses, KeyDigitString
WalkGroup fiveCutWalks();      // FiveCutWalks.cpp: ShuffleRounds5 and UnshuffleRounds5
WalkGroup coreOpeningWalks();  // CoreOpeningWalks.cpp: the cores' opening stretch
WalkGroup altFiveCutWalks();   // AltFiveCutWalks.cpp: AltFiveCutRounds, WalkTransposeRounds1
WalkGroup tenCaseWalks();      // TenCaseWalks.cpp: the encrypt core's ten-case substitution
WalkGroup derivedKeyWalks();   // DerivedKeyWalks.cpp: the derived-key insertion
WalkGroup shuffleShiftWalks(); // ShuffleShiftWalks.cpp: the shuffle-and-shift rounds, both sides
WalkGroup formattedGroupWalks(); // FormattedGroupWalks.cpp: InsertFormattedGroup and its undo
WalkGroup heldDigitWalks();      // HeldDigitWalks.cpp: the held digit around the code tables
WalkGroup closingWalks();       // ClosingWalks.cpp: the closing split, shuffle and cuts, both sides
WalkGroup threeCutWalks();      // ThreeCutWalks.cpp: digit runs, three-cut rounds, number insertion
WalkGroup cutAndMarkWalks();    // CutAndMarkWalks.cpp: the five-cut loops and their undos
WalkGroup runMarkWalks();       // CutAndMarkWalks.cpp: MarkRuns and UnmarkRuns
WalkGroup cutWalkBlockWalks();  // CountChecksumWalks.cpp: CutWalkBlock
WalkGroup countChecksumWalks(); // CountChecksumWalks.cpp: count-prefix runs, checksum number
WalkGroup fiveStreamWalks();    // FiveStreamWalks.cpp: the five-stream split and merge
WalkGroup numberRoundsWalks();  // NumberRoundsWalks.cpp: InsertNumberRounds and its undo

inline constexpr std::array<WalkGroup (*)(), 33> kWalkGroups = {
    keyDigestWalks,      splitMergeWalks,     decoyRunWalks,           charNumberWalks,
    digitSubstWalks,     walkDigitSubstWalks, formatCharNumbersWalks,  tailFieldWalks,
    walkDigitShiftWalks, shuffleRounds2Walks, walkTransposeArgs5Walks, walkSelectorWalks,
    codeTableWalks,      keyNumberWalks,      keyPiecesWalks,          keySetupWalks,
    passDriverWalks,     fiveCutWalks,        coreOpeningWalks,        altFiveCutWalks,
    tenCaseWalks,        derivedKeyWalks,     shuffleShiftWalks,       formattedGroupWalks,
    heldDigitWalks,      closingWalks,        threeCutWalks,           cutAndMarkWalks,
    runMarkWalks,        cutWalkBlockWalks,   countChecksumWalks,      fiveStreamWalks,
    numberRoundsWalks,
};

} // namespace constgen
