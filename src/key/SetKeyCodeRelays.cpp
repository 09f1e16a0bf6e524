/*
 * Both commands reach SetKeyCode through a chain of their own wrapped around the same two-relay
 * tail, so the setup runs 18 + 2 = 20 relays deep when encrypting and 19 when decrypting.
 */
#include "key/SetKeyCodeRelays.h"

namespace korimaru {

namespace {

void enterSharedTail(Session& s, UiPort& ui, KeyTransposeStage keyTransposeRounds) {
    jumpRelay(RelaySetKeyCodeTailChain, [&] { SetKeyCode(s, ui, keyTransposeRounds); });
}

} // namespace

void RelaySetKeyCodeEnc(Session& s, UiPort& ui, KeyTransposeStage keyTransposeRounds) {
    jumpRelay(RelaySetKeyCodeEncChain, [&] { enterSharedTail(s, ui, keyTransposeRounds); });
}

void RelaySetKeyCodeDec(Session& s, UiPort& ui, KeyTransposeStage keyTransposeRounds) {
    jumpRelay(RelaySetKeyCodeDecChain, [&] { enterSharedTail(s, ui, keyTransposeRounds); });
}

} // namespace korimaru
