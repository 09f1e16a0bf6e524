#include "transforms/digits/DigitSubstRelays.h"

#include "transforms/digits/SubstituteDigits.h"
#include "transforms/digits/UnsubstituteDigits.h"

namespace korimaru {

Text RelaySubstituteDigits(Session& s, UiPort& ui, const Text& text) {
    return relay(RelaySubstituteDigitsChain, text,
                 [&](const Text& t) { return SubstituteDigits(s, ui, t); });
}

Text RelayUnsubstituteDigits(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayUnsubstituteDigitsChain, text,
                 [&](const Text& t) { return UnsubstituteDigits(s, ui, t); });
}

} // namespace korimaru
