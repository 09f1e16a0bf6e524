/*
 * Hands the cut to the relay as a lambda that carries the session, so the relay itself deals only
 * with the text.
 */
#include "transforms/rounds/CutWalkBlockRelay.h"

#include "transforms/rounds/CutWalkBlock.h"

namespace korimaru {

Text RelayCutWalkBlock(Session& s, const Text& text) {
    return relay(RelayCutWalkBlockChain, text, [&](const Text& t) { return CutWalkBlock(s, t); });
}

} // namespace korimaru
