#include "key/SetKeyCodeRelays.h"

#include "key/SetKeyCode.h"

namespace korimaru {

namespace {

void enterSharedTail(Session& s, UiPort& ui) {
    jumpRelay(RelaySetKeyCodeTailChain, [&] { SetKeyCode(s, ui); });
}

} // namespace

void RelaySetKeyCodeEnc(Session& s, UiPort& ui) {
    jumpRelay(RelaySetKeyCodeEncChain, [&] { enterSharedTail(s, ui); });
}

void RelaySetKeyCodeDec(Session& s, UiPort& ui) {
    jumpRelay(RelaySetKeyCodeDecChain, [&] { enterSharedTail(s, ui); });
}

} // namespace korimaru
