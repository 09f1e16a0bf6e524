/*
 * Runs the same pipeline for three digit strings: assemble and clean the source, cut its window,
 * unveil it, store it in the session. A small table of sources, window bounds and member pointers
 * drives the loop, so the strings differ only in data. The filler goes before the cut, because
 * window positions count characters of the cleaned source.
 */
#include "tables/BuildDigitTables.h"

#include "tables/UnveilDigits.h"

namespace korimaru {

namespace {

// One round per stored filler character.
constexpr int kDigitFillerRounds = 99;

} // namespace

Text digitSourceWindow(UiPort& ui, std::span<const TextView> pieces, TextView filler, int32_t start,
                       int32_t length) {
    Text source;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Only the first piece is stored backwards: "321" and "45" give "12345".
        source += i == 0 ? reversed(pieces[i]) : Text(pieces[i]);
    }
    for (int i = 1; i <= kDigitFillerRounds; ++i) {
        ui.pumpMessages();
        const CharSlot slot(mid(filler, i, 1));
        source = removeAll(source, slot.text());
    }
    return mid(source, start, length);
}

void BuildDigitTables(Session& s, UiPort& ui) {
    BuildDigitTables(s, ui, builtInDigitSources(), builtInUnveilData());
}

void BuildDigitTables(Session& s, UiPort& ui, const HiddenDigitSources& sources,
                      const UnveilData& data) {
    struct Build {
        std::span<const TextView> pieces;
        int32_t start;
        int32_t length;
        Text StartupTables::*digits;
    };
    const Build builds[] = {
        {sources.Short, kDigitsShortWindowStart, kDigitsShortLength, &StartupTables::DigitsShort},
        {sources.Long, kDigitsLongWindowStart, kDigitsLongLength, &StartupTables::DigitsLong},
        {sources.LongAlt, kDigitsLongAltWindowStart, kDigitsLongLength,
         &StartupTables::DigitsLongAlt},
    };
    for (size_t i = 0; i < std::size(builds); ++i) {
        const Build& b = builds[i];
        const Text window = digitSourceWindow(ui, b.pieces, data.DigitFiller, b.start, b.length);
        Text digits = UnveilDigits(s, ui, window, data);
        s.Tables.*b.digits = std::move(digits);
        ++s.Tables.Generation;
        // After the last string there is nothing left to skip, so a quit then is left for the
        // caller to notice.
        if (i + 1 < std::size(builds) && s.QuitRequested) {
            return;
        }
    }
}

} // namespace korimaru
