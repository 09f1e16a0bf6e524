/*
 * Six entry points of one shape: each hands relay() its own chain, the caller's text and a
 * callback that runs the matching core function. The callback works on the text relay() gives it,
 * not on the caller's directly. Session and UI port bypass relay(): the callback captures them by
 * reference, so it must not be kept after the call.
 */
#include "relays/CommandRelays.h"

#include "core/Compaction.h"
#include "core/PassDrivers.h"

namespace korimaru {

Text RelayEncryptPasses(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayEncryptPassesChain, text,
                 [&](const Text& t) { return EncryptPasses(s, ui, t); });
}

Text RelayDecryptPasses(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayDecryptPassesChain, text,
                 [&](const Text& t) { return DecryptPasses(s, ui, t); });
}

Text RelayCodesToKanji1(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayCodesToKanji1Chain, text,
                 [&](const Text& t) { return CodesToKanji1(s, ui, t); });
}

Text RelayCodesToKanji2(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayCodesToKanji2Chain, text,
                 [&](const Text& t) { return CodesToKanji2(s, ui, t); });
}

Text RelayKanjiToCodes1(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKanjiToCodes1Chain, text,
                 [&](const Text& t) { return KanjiToCodes1(s, ui, t); });
}

Text RelayKanjiToCodes2(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKanjiToCodes2Chain, text,
                 [&](const Text& t) { return KanjiToCodes2(s, ui, t); });
}

} // namespace korimaru
