/*
 * Runs MergeTwoStreams behind a relay chain; the lambda supplies the session and port, which relay
 * is not given.
 */
#include "transforms/MergeTwoStreamsRelay.h"

#include "transforms/MergeTwoStreams.h"

namespace korimaru {

Text RelayMergeTwoStreams(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayMergeTwoStreamsChain, text,
                 [&](const Text& t) { return MergeTwoStreams(s, ui, t); });
}

} // namespace korimaru
