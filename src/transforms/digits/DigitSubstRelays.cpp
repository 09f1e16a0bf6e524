/*
 * Puts three digit substitutions behind relay chains. Each entry pairs its own chain constant with
 * a lambda around its worker; the lambda takes the text from the chain and holds the session and
 * port by reference, so the worker acts on the caller's own.
 */
#include "transforms/digits/DigitSubstRelays.h"

#include "transforms/digits/SubstituteDigits.h"
#include "transforms/digits/UnsubstituteDigits.h"
#include "transforms/digits/WalkDigitSubst1.h"

namespace korimaru {

Text RelaySubstituteDigits(Session& s, UiPort& ui, const Text& text) {
    return relay(RelaySubstituteDigitsChain, text,
                 [&](const Text& t) { return SubstituteDigits(s, ui, t); });
}

Text RelayUnsubstituteDigits(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayUnsubstituteDigitsChain, text,
                 [&](const Text& t) { return UnsubstituteDigits(s, ui, t); });
}

Text RelayWalkDigitSubst1(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayWalkDigitSubst1Chain, text,
                 [&](const Text& t) { return WalkDigitSubst1(s, ui, t); });
}

} // namespace korimaru
