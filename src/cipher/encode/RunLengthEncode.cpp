/*
 * Scans the text once, holding back each run of equal characters until its length is known. While
 * the next character is equal only the count grows; at the first different one writeRun puts out
 * the whole run and the count restarts. The last character has no successor, so its run is written
 * by a branch of its own. With the count starting at 1, "aab" counts to 2, writes that run,
 * restarts and ends with "b".
 */
#include "cipher/encode/RunLengthEncode.h"

#include "cipher/generated/CoreOpeningWalks.h"
#include "runtime/Number.h"

namespace korimaru {

namespace {

constexpr char16_t kRunMarker = u'\b';

// The five constants that judge a run.
struct RunForm {
    double plainLow;
    double plainHigh;
    double plainExtra;
    double codedMin;
    double codedOffset;
};

void writeRun(Text& out, int32_t count, const Text& unit, const RunForm& f) {
    // The low bound is exclusive and the high one inclusive. This test comes first, so a count
    // that also exceeds codedMin is still written plain.
    if (f.plainLow < count && count <= f.plainHigh) {
        out += repeated(addInt32(count, toInt32(f.plainExtra)), left(unit, 1));
    } else if (count > f.codedMin) {
        out += kRunMarker;
        out += unit;
        out += numberText(addInt32(count, toInt32(f.codedOffset)));
        // The closing marker ends the number: a run of 12 followed by the character "7" would
        // otherwise read as a length of 127.
        out += kRunMarker;
    } else {
        out += unit;
    }
}

} // namespace

Text RunLengthEncode(Session& s, UiPort& ui, const Text& text) {
    const RunForm inner{s.walk(kWalkRunPlainLow), s.walk(kWalkRunPlainHighWalk),
                        s.walk(kWalkRunPlainExtra), s.walk(kWalkRunCodedMin),
                        s.walk(kWalkRunCodedOffset)};
    const RunForm last{s.walk(kWalkRunLastPlainLow), s.walk(kWalkRunLastPlainHighWalk),
                       s.walk(kWalkRunLastPlainExtra), s.walk(kWalkRunLastCodedMin),
                       s.walk(kWalkRunLastCodedOffset)};
    const int32_t unitLength = s.walkInt32(kWalkRunUnitLength);
    const int32_t nextOffset = s.walkInt32(kWalkRunNextOffset);
    const int32_t nextLength = s.walkInt32(kWalkRunNextLength);
    const int32_t step = s.walkInt32(kWalkRunCountStep);
    const int32_t restart = s.walkInt32(kWalkRunCountRestart);

    Text out;
    int32_t count = s.walkInt32(kWalkRunCountStart);
    const int32_t n = len(text);
    for (int64_t i = s.walkInt32(kWalkRunScanStart); i <= n; ++i) {
        ui.pumpMessages();
        const Text unit = mid(text, i, unitLength);
        if (i >= n) {
            writeRun(out, count, unit, last);
            break;
        }
        if (unit == mid(text, addInt32(i, nextOffset), nextLength)) {
            count = addInt32(count, step);
        } else {
            writeRun(out, count, unit, inner);
            count = restart;
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return out;
}

Text RelayRunLengthEncode(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayRunLengthEncodeChain, text,
                 [&](const Text& t) { return RunLengthEncode(s, ui, t); });
}

} // namespace korimaru
