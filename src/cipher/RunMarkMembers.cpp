/*
 * Binds each run-marking member to its generated walks, so that one marking routine and one
 * unmarking routine can serve all three members. Both tables are indexed by the member's number,
 * and the two accessors hand out references into them. The entries are constant and only point at
 * the walk definitions; no walk is run here.
 */
#include "cipher/RunMarkMembers.h"

#include "cipher/generated/RunMarksWalks.h"

namespace korimaru {

namespace {

// Initialised by position, in the field order of MarkWalks: two walks of the same type swapped
// here would still compile. Member 3 has a null minLen and null values 8 to 10, so its user must
// test minLen and stay within seven markers.
const MarkWalks kMembers[3] = {
    {&kWalkMark1MinLen,
     kWalkMark1ScanStart,
     kWalkMark1MeasureFrom,
     kWalkMark1MeasureStep,
     kWalkMark1Cap,
     kWalkMark1Threshold,
     {&kWalkMark1Value1, &kWalkMark1Value2, &kWalkMark1Value3, &kWalkMark1Value4, &kWalkMark1Value5,
      &kWalkMark1Value6, &kWalkMark1Value7, &kWalkMark1Value8, &kWalkMark1Value9,
      &kWalkMark1Value10},
     kWalkMark1Advance},
    {&kWalkMark2MinLen,
     kWalkMark2ScanStart,
     kWalkMark2MeasureFrom,
     kWalkMark2MeasureStep,
     kWalkMark2Cap,
     kWalkMark2Threshold,
     {&kWalkMark2Value1, &kWalkMark2Value2, &kWalkMark2Value3, &kWalkMark2Value4, &kWalkMark2Value5,
      &kWalkMark2Value6, &kWalkMark2Value7, &kWalkMark2Value8, &kWalkMark2Value9,
      &kWalkMark2Value10},
     kWalkMark2Advance},
    {nullptr,
     kWalkMark3ScanStart,
     kWalkMark3MeasureFrom,
     kWalkMark3MeasureStep,
     kWalkMark3Cap,
     kWalkMark3Threshold,
     {&kWalkMark3Value1, &kWalkMark3Value2, &kWalkMark3Value3, &kWalkMark3Value4, &kWalkMark3Value5,
      &kWalkMark3Value6, &kWalkMark3Value7, nullptr, nullptr, nullptr},
     kWalkMark3Advance},
};

// Also positional, in the order of UnmarkWalks, and in the same member order as kMembers.
const UnmarkWalks kUnmarkMembers[3] = {
    {kWalkMark1ScanStartDec, kWalkMark1PlainCode, kWalkMark1BaseDec, kWalkMark1CharOffset,
     kWalkMark1SkipAdvance},
    {kWalkMark2ScanStartDec, kWalkMark2PlainCode, kWalkMark2BaseDec, kWalkMark2CharOffset,
     kWalkMark2SkipAdvance},
    {kWalkMark3ScanStartDec, kWalkMark3PlainCode, kWalkMark3BaseDec, kWalkMark3CharOffset,
     kWalkMark3SkipAdvance},
};

} // namespace

// The enum starts at 1 and the table at 0, so Third (3) reads entry 2. A value outside 1 to 3
// would index past the table.
const MarkWalks& markWalks(RunMarkMember m) {
    return kMembers[static_cast<int>(m) - 1];
}

const UnmarkWalks& unmarkWalks(RunMarkMember m) {
    return kUnmarkMembers[static_cast<int>(m) - 1];
}

} // namespace korimaru
