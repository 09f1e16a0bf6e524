// The program's own unveiling data, assembled from the generated tables.

#include "tables/UnveilData.h"
#include "tables/generated/DigitMarkers.h"
#include "tables/generated/HiddenDigitSources.h"
#include "tables/generated/UnveilKeyTexts.h"
#include "tables/generated/UnveilStageWalks.h"

namespace korimaru {

// The object is a compile-time constant with static storage, so the returned reference stays valid
// for the whole run and the same object is returned each time. That lets it serve as a default
// argument in the table build.
const UnveilData& builtInUnveilData() {
    static constexpr UnveilData data{
        .KeyTexts =
            {
                .ExpressionFiller = ExpressionFiller,
                .KeyExpressions = KeyExpressions,
                .OpenPlaceholder = OpenPlaceholder,
                .ClosePlaceholder = ClosePlaceholder,
                .PieceCutDigits = PieceCutDigits,
                .UnveilPieces = UnveilPieces,
            },
        .Markers = MarkerDigitTable,
        .DigitFiller = DigitFiller,
        .Stage1 = UnveilStage1Constants,
        .Stage2 = UnveilStage2Constants,
        .Stage3 = UnveilStage3Constants,
    };
    return data;
}

// The order of pieces within each source matters: digitSourceWindow reverses the first one and
// appends the rest as they are.
const HiddenDigitSources& builtInDigitSources() {
    static constexpr HiddenDigitSources sources{
        .Short = DigitsShortSourcePieces,
        .Long = DigitsLongSourcePieces,
        .LongAlt = DigitsLongAltSourcePieces,
    };
    return sources;
}

} // namespace korimaru
