/*
 * Drops the checksum number, if the cut test holds, and then restores the substituted digits,
 * rewriting the text in place. A stop found after either step empties the text before false is
 * returned.
 */
#include "cipher/decode/ChecksumNumberUndo.h"

#include "cipher/generated/CountChecksumWalks.h"
#include "transforms/digits/DigitSubstRelays.h"
#include "transforms/rounds/CutWalkBlockRelay.h"

namespace korimaru {

bool undoChecksumAndDigits(Session& s, UiPort& ui, Text& text) {
    if (s.walk(kWalkChecksumCutTest) < 1) {
        text = RelayCutWalkBlock(s, text);
        if (s.stopRequested()) {
            text.clear();
            return false;
        }
    }
    text = RelayUnsubstituteDigits(s, ui, text);
    if (s.stopRequested()) {
        text.clear();
        return false;
    }
    return true;
}

} // namespace korimaru
