/*
 * Pairs each of five key-code layers with its own relay chain. The lambdas capture session and
 * window by reference, so only the text passes as an argument.
 */
#include "output/KeyTransposeRelays.h"

#include "output/KeyTranspose.h"
#include "output/KeyTransposeComposite.h"

namespace korimaru {

Text RelayKeyTranspose1(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKeyTranspose1Chain, text,
                 [&](const Text& t) { return KeyTranspose1(s, ui, t); });
}

// The literal inverse Rounds round lists this relay, though its forward round calls KeyTranspose1
// directly.
Text RelayKeyUntranspose1(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKeyUntranspose1Chain, text,
                 [&](const Text& t) { return KeyUntranspose1(s, ui, t); });
}

Text RelayKeyUntranspose2(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKeyUntranspose2Chain, text,
                 [&](const Text& t) { return KeyUntranspose2(s, ui, t); });
}

// The callback runs the whole Mix2 layer: a 14-character key code gives 14 / 7 + 4 = 6 rounds.
Text RelayKeyTransposeMix2(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKeyTransposeMix2Chain, text,
                 [&](const Text& t) { return KeyTransposeMix2(s, ui, t); });
}

Text RelayKeyUntransposeMix2(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayKeyUntransposeMix2Chain, text,
                 [&](const Text& t) { return KeyUntransposeMix2(s, ui, t); });
}

} // namespace korimaru
