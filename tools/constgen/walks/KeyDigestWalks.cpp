// The walk constants of the key-digest values.
//
// Shapes (fixed: the derivation in src/key/KeyDigest.cpp relies on them, and
// tests/unit/walks_key_digest_test.cpp checks each one): every constant is
// read out of DigitsLong at fixed positions; a one-digit constant is one
// digit, a constant of k digits is k digits joined in a fixed order;
// PoolCutLength and KeyFiveTailLen each read one digit at the position that
// two other digits, read as a two-digit number, give.
//
// Values. They are ours to choose, but must satisfy: both key positions
// within the shortest key the commands accept (5 characters); p ≥ 1, q ≥ 1
// and r + 1 ≥ 1 for every possible key character; p, q and r + 1 within
// PoolDigits; KeyOffset within a byte. The character codes are
// signed 16-bit decimals ("-32768" .. "32767", one to six characters), so:
//   - the kept tail of KeyFiveCode must never hold the minus sign or be "0":
//     codes of one or two characters take the fallback (KeyFiveMinLen 3), a
//     tail "00" takes KeyFiveAlt (KeyFiveTailLen 2, KeyFiveTailMatch "00"),
//     any other tail keeps its two digits (KeyFiveKeepLen 2): p is 1-99;
//   - q sums digits at five distinct positions that include 1 (the leading
//     digit of a positive code) and 2 (the first digit after a minus sign):
//     q ≥ 1 for every code but that of U+0000, which is "0" (see below);
//   - r reads from position 2 on (SliceStartPos ≥ 2), past any minus sign.
// The joint rules are checked by trying every one of the 65,536 code units.
//
// U+0000 at OffsetCharPos is the one key character no choice of constants can
// serve: its code "0" has no digit but 0, so q = 0 and D4's cut raises
// InvalidArgument, which the command's trap reports like any other failure of
// the derivation. Every other key character works.

#include "WalkGroups.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace constgen {
namespace {

using korimaru::WalkSource;

constexpr int64_t kPoolLength = 1002; // LongDigitPool's length
constexpr int kShortestKey = 5;       // the decrypt command accepts keys of 5 characters

std::string unit(uint32_t u) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", u);
    return buf;
}

std::string whole(double v) {
    return std::to_string(static_cast<long long>(v));
}

const char* const kDigitPos[] = {"OffsetDigitPos1", "OffsetDigitPos2", "OffsetDigitPos3",
                                 "OffsetDigitPos4", "OffsetDigitPos5"};

std::string checkPlan(const ValuePlan& plan) {
    auto v = [&](const char* name) { return plan.value(name); };
    // Cheap rules first.
    if (v("KeyFiveCharPos") < 1 || v("KeyFiveCharPos") > kShortestKey || v("OffsetCharPos") < 1 ||
        v("OffsetCharPos") > kShortestKey) {
        return "a key position lies beyond the shortest key";
    }
    if (v("KeyFiveCharPos") == v("OffsetCharPos")) {
        return "KeyFive and KeyOffset would come from the same key character";
    }
    std::set<int64_t> positions;
    for (const char* name : kDigitPos) {
        positions.insert(v(name));
    }
    if (positions.size() != 5) {
        return "the five OffsetDigitPos are not distinct";
    }
    if (!positions.count(1) || !positions.count(2)) {
        return "the OffsetDigitPos do not include positions 1 and 2";
    }
    if (v("KeyFiveFallback") % 100 == 0) {
        return "KeyFiveFallback ends in 00 and would only ever stand for KeyFiveAlt";
    }
    const int64_t poolDigits = std::min(v("PoolCutLength"), kPoolLength);
    const int64_t offsetMin = v("OffsetBias");
    int64_t offsetMax = v("OffsetBias");
    for (int64_t i = 0, p = 1; i < v("OffsetLength"); ++i, p *= 10) {
        offsetMax += 9 * p;
    }
    if (offsetMin < 1 || offsetMax > 255) {
        return "KeyOffset can leave 1..255";
    }
    if (v("KeyFiveLength") < 5) {
        return "KeyFive would be padded with blanks";
    }

    // Every key character.
    const std::u16string fallback = plan.text("KeyFiveFallback");
    const std::u16string tailMatch = plan.text("KeyFiveTailMatch");
    const std::u16string alt = plan.text("KeyFiveAlt");
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        const korimaru::Text code =
            korimaru::numberText(korimaru::charCode(korimaru::Text(1, static_cast<char16_t>(u))));
        // D2: p.
        korimaru::Text five = code;
        const int64_t n = korimaru::len(five);
        if (n > v("KeyFiveMaxLen") || n < v("KeyFiveMinLen")) {
            five = fallback;
        }
        if (korimaru::right(five, v("KeyFiveTailLen")) != tailMatch) {
            five = korimaru::right(five, v("KeyFiveKeepLen"));
        } else {
            five = alt;
        }
        const double p = korimaru::readNumber(five);
        if (p < 1 || p + 4 > static_cast<double>(poolDigits)) {
            return "p = " + whole(p) + " for " + unit(u);
        }
        // D4: q.
        double q = 0;
        for (const char* name : kDigitPos) {
            q += korimaru::readNumber(korimaru::mid(code, v(name), 1));
        }
        if (u != 0 && (q < 1 || q + static_cast<double>(v("OffsetLength")) - 1 >
                                    static_cast<double>(poolDigits))) {
            return "q = " + whole(q) + " for " + unit(u);
        }
        // D5: r.
        const double r =
            korimaru::readNumber(korimaru::mid(code, v("SliceStartPos"), v("SliceStartLen")));
        if (r < 0 || r + static_cast<double>(offsetMax) > static_cast<double>(poolDigits)) {
            return "r = " + whole(r) + " for " + unit(u);
        }
    }
    return {};
}

} // namespace

WalkGroup keyDigestWalks() {
    WalkGroup g;
    g.name = "KeyDigest";
    g.layer = "key";
    g.generatorFile = "walks/KeyDigestWalks.cpp";
    g.about =
        "The walk constants of the key-digest values. Every one is read out of\n"
        "DigitsLong at fixed positions: a one-digit constant is one digit, a constant of k\n"
        "digits k digits joined; PoolCutLength and KeyFiveTailLen read one digit at the\n"
        "position two other digits give as a two-digit number. The commands evaluate them with\n"
        "DigitsLong in force. src/key/KeyDigest.cpp reads them.";

    g.values = {
        drawn("PoolCutLength", 600, 999,
              "four digits, a leading 0 among them: PoolDigits keeps 600-999 of the pool's "
              "1,002 digits, so the cut is real and p, q, r + KeyOffset stay well inside")
            .asDigits(4),
        drawn("KeyFiveCharPos", 1, 5, "within the shortest key the commands accept (5)"),
        fixedValue("KeyFiveMinLen", 3,
                   "codes of one or two characters (\"7\", \"-5\") must take the fallback, "
                   "or the kept tail could hold the minus sign; 4 would send the three-digit "
                   "codes (ASCII d-~ among them) to the fallback as well"),
        drawn("KeyFiveMaxLen", 6, 9,
              "no code is longer than six characters (\"-32768\"), so every code of three or "
              "more characters keeps its own digits"),
        drawn("KeyFiveFallback", 10000, 99999, "five digits, not ending in 00").asDigits(5),
        fixedValue("KeyFiveTailLen", 2,
                   "KeyFiveTailMatch has two digits: only a tail of two "
                   "can equal it"),
        fixedValue("KeyFiveTailMatch", 0,
                   "every code ending in 00 must be replaced by KeyFiveAlt, or p would be 0")
            .asDigits(2),
        fixedValue("KeyFiveKeepLen", 2,
                   "one digit would give p = 0 for codes ending in 0; three would reach past "
                   "KeyFive's room"),
        drawn("KeyFiveAlt", 10, 99, "two digits; p = KeyFiveAlt").asDigits(2),
        drawn("KeyFiveLength", 5, 9,
              "at least 5: KeyFive is always five digits of PoolDigits, never padded with "
              "blanks"),
        drawn("OffsetCharPos", 1, 5,
              "within the shortest key the commands accept (5); not KeyFiveCharPos"),
        drawn("OffsetDigitPos1", 1, 6,
              "positions of a code of at most six characters; the "
              "five are distinct and include 1 and 2"),
        drawn("OffsetDigitPos2", 1, 6, "as OffsetDigitPos1"),
        drawn("OffsetDigitPos3", 1, 6, "as OffsetDigitPos1"),
        drawn("OffsetDigitPos4", 1, 6, "as OffsetDigitPos1"),
        drawn("OffsetDigitPos5", 1, 6, "as OffsetDigitPos1"),
        fixedValue("OffsetLength", 1,
                   "KeyOffset stays small: it is KeySlice's length, a cut of the core's digit "
                   "text and a term of the byte sums"),
        drawn("OffsetBias", 1, 3, "at least 1 (KeyOffset ≥ 1); KeyOffset is at most 9 + 3 = 12"),
        drawn("SliceStartPos", 2, 5, "from 2 on: past the minus sign of a negative code"),
        drawn("SliceStartLen", 1, 2, "r ≤ 99 keeps KeySlice inside PoolDigits"),
    };
    g.check = checkPlan;

    const WalkSource DL = WalkSource::DigitsLong;
    // One digit at the position two other digits give as a two-digit number.
    const Shape atTwoDigitPosition = readAt(DL, digits(DL, 2));
    g.walks = {
        walkFor("PoolCutLength", join({digit(DL), digit(DL), digit(DL), atTwoDigitPosition})),
        walkFor("KeyFiveCharPos", digit(DL)),
        walkFor("KeyFiveMinLen", digit(DL)),
        walkFor("KeyFiveMaxLen", digit(DL)),
        walkFor("KeyFiveFallback", digits(DL, 5)),
        walkFor("KeyFiveTailLen", atTwoDigitPosition),
        walkFor("KeyFiveTailMatch", digits(DL, 2)),
        walkFor("KeyFiveKeepLen", digit(DL)),
        walkFor("KeyFiveAlt", digits(DL, 2)),
        walkFor("KeyFiveLength", digit(DL)),
        walkFor("OffsetCharPos", digit(DL)),
        walkFor("OffsetDigitPos1", digit(DL)),
        walkFor("OffsetDigitPos2", digit(DL)),
        walkFor("OffsetDigitPos3", digit(DL)),
        walkFor("OffsetDigitPos4", digit(DL)),
        walkFor("OffsetDigitPos5", digit(DL)),
        walkFor("OffsetLength", digit(DL)),
        walkFor("OffsetBias", digit(DL)),
        walkFor("SliceStartPos", digit(DL)),
        walkFor("SliceStartLen", digit(DL)),
    };
    return g;
}

} // namespace constgen
