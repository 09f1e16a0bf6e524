/*
 * Runs SplitTwoStreams behind a relay chain; the lambda supplies the session and port, which relay
 * is not given.
 */
#include "transforms/SplitTwoStreamsRelay.h"

#include "transforms/SplitTwoStreams.h"

namespace korimaru {

Text RelaySplitTwoStreams(Session& s, UiPort& ui, const Text& text) {
    return relay(RelaySplitTwoStreamsChain, text,
                 [&](const Text& t) { return SplitTwoStreams(s, ui, t); });
}

} // namespace korimaru
