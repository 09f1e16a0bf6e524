#pragma once

// The three members of run marking (cipher/encode/MarkRuns.h,
// cipher/decode/UnmarkRuns.h) and their marker sets: marker k of a member is
// the k-th character of its set. The 27 markers are distinct, and none is a
// CipherAlphabet character, a held-digit letter a-j, a digit or a blank, so
// the text a member marks holds none of its own markers (only those of the
// members before it) and every marker UnmarkRuns meets is one MarkRuns wrote.

#include "cipher/generated/RunMarkers.h"
#include "runtime/DigitWalk.h"
#include "runtime/Text.h"

#include <array>
#include <cstdint>

namespace korimaru {

enum class RunMarkMember : uint8_t { First = 1, Second = 2, Third = 3 };

inline TextView runMarkers(RunMarkMember m) {
    switch (m) {
    case RunMarkMember::First:
        return RunMarkersA;
    case RunMarkMember::Second:
        return RunMarkersB;
    case RunMarkMember::Third:
        break;
    }
    return RunMarkersC;
}

// Whether `text` holds any marker of `markers`.
inline bool holdsMarker(TextView text, TextView markers) {
    return text.find_first_of(markers) != TextView::npos;
}

// The walks of MarkRuns of a member: its guard, scan and measurement values
// and RunValue_k of each marker k.
struct MarkWalks {
    const WalkDef* minLen; // none for member 3: only the empty text is passed on
    const WalkDef& scanStart;
    const WalkDef& measureFrom;
    const WalkDef& measureStep;
    const WalkDef& cap;
    const WalkDef& threshold;
    std::array<const WalkDef*, 10> values; // RunValue_k of marker k (member 3: seven)
    const WalkDef& advance;
};

// The walks of UnmarkRuns of a member.
struct UnmarkWalks {
    const WalkDef& scanStart;
    const WalkDef& plainCode;
    const WalkDef& base;
    const WalkDef& charOffset;
    const WalkDef& skipAdvance;
};

const MarkWalks& markWalks(RunMarkMember m);
const UnmarkWalks& unmarkWalks(RunMarkMember m);

} // namespace korimaru
