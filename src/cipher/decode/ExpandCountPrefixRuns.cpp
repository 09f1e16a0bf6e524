/*
 * Replaces each decimal count and the character behind it by a run of that character. Every pass
 * finds a count, measures its digits, cuts the text into head, character and rest, and resumes the
 * search behind the copies just written. The work is done on a copy, so an error leaves the
 * caller's text as it was, while a stop empties it.
 */
#include "cipher/decode/ExpandCountPrefixRuns.h"

#include "cipher/encode/CountPrefixRuns.h"
#include "cipher/generated/CountChecksumWalks.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"

namespace korimaru {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The position of the first digit 1-9 at or after `from` (1-based), 0 if none.
int64_t firstCountDigit(const Text& t, int64_t from) {
    // `from` must be at least 1. A position past the end finds nothing and gives 0, which ends the
    // caller's loop.
    for (auto i = static_cast<std::size_t>(from - 1); i < t.size(); ++i) {
        if (t[i] >= u'1' && t[i] <= u'9') {
            return static_cast<int64_t>(i) + 1;
        }
    }
    return 0;
}

struct ExpansionConstants {
    int32_t probe, lengthCase, readLength;
    int32_t leadCase, leadRest, leadChar, leadLength;
    int32_t shortCase, shortHead, shortChar, shortLength, shortRest;
    int32_t head, charLength;
};

ExpansionConstants expansionConstants(Session& s) {
    return {s.walkInt32(kWalkCountProbeDec),       s.walkInt32(kWalkCountLengthCaseDec),
            s.walkInt32(kWalkCountReadLengthDec),  s.walkInt32(kWalkCountLeadCaseDec),
            s.walkInt32(kWalkCountLeadRestDec),    s.walkInt32(kWalkCountLeadCharDec),
            s.walkInt32(kWalkCountLeadLengthDec),  s.walkInt32(kWalkCountShortCaseDec),
            s.walkInt32(kWalkCountShortHeadDec),   s.walkInt32(kWalkCountShortCharDec),
            s.walkInt32(kWalkCountShortLengthDec), s.walkInt32(kWalkCountShortRestDec),
            s.walkInt32(kWalkCountHeadDec),        s.walkInt32(kWalkCountCharLengthDec)};
}

} // namespace

bool expandCountPrefixRuns(Session& s, UiPort& ui, Text& text) {
    int64_t p = firstCountDigit(text, 1);
    if (p == 0) {
        return true;
    }
    // Read after the early return, so a text without a count runs none of these walks.
    const ExpansionConstants k = expansionConstants(s);
    const int32_t longestRun = longestCodedRun(s);
    Text t = text;
    while (p != 0) {
        ui.pumpMessages();
        // The count: its first digit and every digit after it.
        int64_t z = 1;
        // z ends as the number of digits: for 12Q at p, the probes at p + 1 and p + 2 meet 2 and
        // Q, so z is 2.
        for (;;) {
            ui.pumpMessages();
            if (!isDigit(CharSlot(mid(t, p + z, k.probe)).unit())) {
                break;
            }
            ++z;
            if (s.stopRequested()) {
                break;
            }
        }
        if (s.stopRequested()) {
            text.clear();
            return false;
        }
        const double value = readNumber(mid(t, p, z == k.lengthCase ? k.readLength : z));
        // Compared as a double, before toInt32, so a very long string of digits is refused here
        // and not in the conversion.
        if (value > longestRun) {
            raise(ErrorKind::InvalidArgument, "count longer than any coded run");
        }
        const int32_t n = toInt32(value);
        // Three formulas for the same pieces: the text before the count, the
        // character after it and the rest.
        const int64_t length = len(t);
        Text head;
        Text c;
        Text rest;
        // Head stays empty in this branch, and the count's width comes from n written back as
        // text. That equals z, because a count has no leading zero.
        if (p == k.leadCase) {
            const int64_t digits = len(numberText(n));
            c = mid(t, digits + k.leadChar, k.leadLength);
            rest = right(t, length - (digits + k.leadRest));
        } else if (z == k.shortCase) {
            head = left(t, p - k.shortHead);
            c = mid(t, p + k.shortChar, k.shortLength);
            rest = right(t, length - (p + k.shortRest));
        } else {
            head = left(t, p - k.head);
            c = mid(t, p + z, k.charLength);
            rest = right(t, length - (p + z));
        }
        // Summed in 64 bits and tested before `repeated` builds the run, so an oversized result is
        // never allocated.
        if (int64_t{len(head)} + n + len(rest) > kMaxCountPrefixText) {
            raise(ErrorKind::InvalidArgument, "runs longer than any coded text");
        }
        // First position behind the copies: AB3Q7Z has a head of 2 and n = 3, so ABQQQ7Z is
        // searched from 6, at the 7.
        const int64_t next = int64_t{len(head)} + n + 1;
        t = head + repeated(n, c) + rest;
        p = firstCountDigit(t, next);
    }
    text = std::move(t);
    return true;
}

} // namespace korimaru
