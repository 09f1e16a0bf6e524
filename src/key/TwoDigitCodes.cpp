/*
 * Rewrites a text piece by piece, keeping pieces of small value and turning the others into codes
 * of at least two digits. TwoDigitCodes picks the case from the text's length, runCase does the
 * cutting with that case's constants, and the relay wrapper is the setup's way in.
 */
#include "key/TwoDigitCodes.h"

#include "key/generated/KeyPiecesWalks.h"
#include "runtime/Number.h"
#include "runtime/Relay.h"

namespace korimaru {

namespace {

inline constexpr RelayChain RelayTwoDigitCodesChain = RelayChain::plain(19);

struct CodesCase {
    const WalkDef& stride;
    const WalkDef& start;
    const WalkDef& piece;
    const WalkDef& keepOffset;
    const WalkDef& threshold;
    const WalkDef& codeOffset;
    bool tail; // case B appends the text's tail after every unit
};

const CodesCase kCaseA = {kWalkCodesStrideA,
                          kWalkCodesStartA,
                          kWalkCodesPieceA,
                          kWalkCodesKeepOffsetA,
                          kWalkCodesThresholdA,
                          kWalkCodesOffsetA,
                          false};
const CodesCase kCaseB = {kWalkCodesStrideB,
                          kWalkCodesStartB,
                          kWalkCodesPieceB,
                          kWalkCodesKeepOffsetB,
                          kWalkCodesThresholdB,
                          kWalkCodesOffsetB,
                          true};

Text runCase(Session& s, UiPort& ui, const Text& text, int32_t last, const CodesCase& c) {
    const int32_t stride = s.walkInt32(c.stride);
    Text out;
    // The sign of the stride sets the direction and so which side of last ends the loop: start 1,
    // stride 2 and last 5 visit 1, 3 and 5.
    for (int32_t i = s.walkInt32(c.start); stride >= 0 ? i <= last : i >= last;
         i = addInt32(i, stride)) {
        ui.pumpMessages();
        const Text piece = mid(text, i, s.walkInt32(c.piece));
        const double value = readNumber(piece);
        if (checkFinite(value - s.walk(c.keepOffset)) < s.walk(c.threshold)) {
            out += piece;
        } else {
            // With a code offset of -90, for instance, a value of 7 is written as 7 + 90 = 97.
            out += twoDigitForm(toInt32(checkFinite(value - s.walk(c.codeOffset))));
        }
        if (c.tail) {
            out += right(text, s.walkInt32(kWalkCodesTailLength));
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return out;
}

} // namespace

Text twoDigitForm(int32_t n) {
    return formatNumber(static_cast<double>(n), u"00");
}

Text TwoDigitCodes(Session& s, UiPort& ui, const Text& text) {
    const Text t = text;
    const int32_t n = len(t);
    const double r = static_cast<double>(modInt32(n, s.walkInt32(kWalkCodesDivisor)));
    if (r == s.walk(kWalkCodesCaseA)) {
        return runCase(s, ui, t, n, kCaseA);
    }
    if (r == s.walk(kWalkCodesCaseB)) {
        // Case B ends before the text does, by the margin: length 11 and margin 1 make 10 the last
        // position.
        const int32_t last = toInt32(checkFinite(n - s.walk(kWalkCodesEndMargin)));
        return runCase(s, ui, t, last, kCaseB);
    }
    // A length with no case gives the same empty text as a stop, so a caller has to test the stop
    // flag to tell them apart.
    return {};
}

Text RelayTwoDigitCodes(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayTwoDigitCodesChain, text,
                 [&](const Text& t) { return TwoDigitCodes(s, ui, t); });
}

} // namespace korimaru
