/*
 * Sends a text through a relay chain into the matching compaction step, one wrapper for each of
 * the four steps.
 */
#include "output/CompactionRelays.h"

#include "output/Compaction.h"

namespace korimaru {

Text RelayCodesToKanji1(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayCodesToKanji1Chain, text,
                 [&](const Text& t) { return CodesToKanji1(s, ui, t); });
}

Text RelayCodesToKanji2(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayCodesToKanji2Chain, text,
                 [&](const Text& t) { return CodesToKanji2(s, ui, t); });
}

// The undo shares do not mirror the forward ones: this step also takes back pairs 1,326 to 1,471,
// which CodesToKanji1 applied, so both undo steps must run.
Text RelayKanjiToCodes1(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKanjiToCodes1Chain, text,
                 [&](const Text& t) { return KanjiToCodes1(s, ui, t); });
}

Text RelayKanjiToCodes2(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKanjiToCodes2Chain, text,
                 [&](const Text& t) { return KanjiToCodes2(s, ui, t); });
}

} // namespace korimaru
