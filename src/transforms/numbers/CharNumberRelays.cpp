/*
 * Binds the session and the port to each worker in a lambda, so that the relay chain has only a
 * text to pass along and a result to hand back.
 */
#include "transforms/numbers/CharNumberRelays.h"

#include "transforms/numbers/CharsToNumbers.h"
#include "transforms/numbers/NumbersToChars.h"

namespace korimaru {

Text RelayCharsToNumbers(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayCharsToNumbersChain, text,
                 [&](const Text& t) { return CharsToNumbers(s, ui, t); });
}

Text RelayNumbersToChars(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayNumbersToCharsChain, text,
                 [&](const Text& t) { return NumbersToChars(s, ui, t); });
}

} // namespace korimaru
