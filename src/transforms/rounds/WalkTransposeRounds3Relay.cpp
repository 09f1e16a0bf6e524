/*
 * Sends the text down the relay chain, whose bottom call runs the five-move rounds on what it
 * receives.
 */
#include "transforms/rounds/WalkTransposeRounds3Relay.h"

#include "transforms/rounds/WalkTransposeRounds3.h"

namespace korimaru {

Text RelayWalkTransposeRounds3(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayWalkTransposeRounds3Chain, text,
                 [&](const Text& t) { return WalkTransposeRounds3(s, ui, t); });
}

} // namespace korimaru
