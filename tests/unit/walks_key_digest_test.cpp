// The key-digest walks (tools/constgen/walks/KeyDigestWalks.cpp)
// and the derivation that reads them (src/key/KeyDigest.cpp):
//   - every walk has the shape the derivation relies on and evaluates, against start-up
//     tables holding the target hidden strings, to its planned value;
//   - the plan's constraints hold for every key character: p, q and r + 1
//     stay within PoolDigits, KeyOffset within 1..255, both key positions
//     within the shortest key (5 characters);
//   - keyDigest gives what an independent reading of D1-D5 gives.

#include "generated/KeyDigestPlan.h"
#include "generated/SplitMergePlan.h"
#include "key/KeyDigest.h"
#include "key/generated/KeyDigestWalks.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "tables/DigitPools.h"
#include "tables/LongDigitPoolRelay.h"
#include "tables/generated/DigitPools.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace korimaru {
namespace {

const KeyDigestPlanValues& plan = KeyDigestPlan;

using testing::targetSession;

// A D3 that keeps the pool's order, where only the positions matter.
Text samePool(Session&, const Text& t) {
    return t;
}

bool allDigits(TextView t) {
    return std::all_of(t.begin(), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

struct PlannedCase {
    const WalkDef& walk;
    int32_t value;
    std::u16string_view text; // empty: only the value is planned
};

std::vector<PlannedCase> plannedCases() {
    return {
        {kWalkPoolCutLength, plan.PoolCutLength, plan.PoolCutLengthText},
        {kWalkKeyFiveCharPos, plan.KeyFiveCharPos, {}},
        {kWalkKeyFiveMinLen, plan.KeyFiveMinLen, {}},
        {kWalkKeyFiveMaxLen, plan.KeyFiveMaxLen, {}},
        {kWalkKeyFiveFallback, plan.KeyFiveFallback, plan.KeyFiveFallbackText},
        {kWalkKeyFiveTailLen, plan.KeyFiveTailLen, {}},
        {kWalkKeyFiveTailMatch, plan.KeyFiveTailMatch, plan.KeyFiveTailMatchText},
        {kWalkKeyFiveKeepLen, plan.KeyFiveKeepLen, {}},
        {kWalkKeyFiveAlt, plan.KeyFiveAlt, plan.KeyFiveAltText},
        {kWalkKeyFiveLength, plan.KeyFiveLength, {}},
        {kWalkOffsetCharPos, plan.OffsetCharPos, {}},
        {kWalkOffsetDigitPos1, plan.OffsetDigitPos1, {}},
        {kWalkOffsetDigitPos2, plan.OffsetDigitPos2, {}},
        {kWalkOffsetDigitPos3, plan.OffsetDigitPos3, {}},
        {kWalkOffsetDigitPos4, plan.OffsetDigitPos4, {}},
        {kWalkOffsetDigitPos5, plan.OffsetDigitPos5, {}},
        {kWalkOffsetLength, plan.OffsetLength, {}},
        {kWalkOffsetBias, plan.OffsetBias, {}},
        {kWalkSliceStartPos, plan.SliceStartPos, {}},
        {kWalkSliceStartLen, plan.SliceStartLen, {}},
    };
}

// ---------------------------------------------------------------------------
// The walks

TEST(KeyDigestWalks, EveryWalkGivesItsPlannedValue) {
    auto s = targetSession();
    const auto cases = plannedCases();
    EXPECT_EQ(cases.size(), 20u); // every walk constant of the key digest
    for (const PlannedCase& c : cases) {
        SCOPED_TRACE(std::string(c.walk.name));
        EXPECT_EQ(checkWalk(c.walk.ops), "");
        EXPECT_EQ(s->walkInt32(c.walk), c.value);
        if (!c.text.empty()) {
            EXPECT_EQ(s->Walks.text(s->Tables, c.walk), Text(c.text));
        }
    }
}

TEST(KeyDigestWalks, IdsAreDistinct) {
    std::set<uint32_t> ids;
    for (const PlannedCase& c : plannedCases()) {
        EXPECT_TRUE(ids.insert(c.walk.id).second) << c.walk.name;
    }
}

// The shapes the derivation relies on: every constant read out of DigitsLong at fixed
// positions, one digit or k digits joined; PoolCutLength and KeyFiveTailLen
// read one digit at the position two other digits give as a two-digit number.
bool fixedDigitsLongRead(const WalkOp& op) {
    return op.code == WalkOpCode::Read && op.src == WalkSource::DigitsLong &&
           op.form == StepForm::Fixed && op.x == kNoReg;
}

// ops[at] reads DigitsLong at the value of a join of two fixed reads of it.
bool readsAtTwoDigitPosition(std::span<const WalkOp> ops, size_t at) {
    const WalkOp& r = ops[at];
    if (r.code != WalkOpCode::Read || r.src != WalkSource::DigitsLong ||
        r.form != StepForm::Derived || r.a != 1 || r.b != 0 || r.x == kNoReg) {
        return false;
    }
    const WalkOp& j = ops[r.x];
    return j.code == WalkOpCode::Join && j.y == 2 && fixedDigitsLongRead(ops[j.x]) &&
           fixedDigitsLongRead(ops[j.x + 1]);
}

// The walk's result is a join of `count` parts; returns those parts' ops.
std::vector<size_t> joinedParts(std::span<const WalkOp> ops, int count) {
    const WalkOp& j = ops.back();
    if (j.code != WalkOpCode::Join || j.y != count) {
        return {};
    }
    std::vector<size_t> parts;
    for (uint16_t k = j.x; k < j.x + j.y; ++k) {
        parts.push_back(k);
    }
    return parts;
}

TEST(KeyDigestWalks, ShapesAreThoseTheDerivationReads) {
    for (const PlannedCase& c : plannedCases()) {
        const std::span<const WalkOp> ops = c.walk.ops;
        SCOPED_TRACE(std::string(c.walk.name));
        const std::string name(c.walk.name);
        size_t reads = 0;
        for (const WalkOp& op : ops) {
            reads += op.code == WalkOpCode::Read;
            if (op.code == WalkOpCode::Read) {
                EXPECT_EQ(op.src, WalkSource::DigitsLong);
            }
        }
        if (name == "PoolCutLength") { // four digits, one at a two-digit position
            const auto parts = joinedParts(ops, 4);
            ASSERT_EQ(parts.size(), 4u);
            int derived = 0;
            for (size_t p : parts) {
                if (readsAtTwoDigitPosition(ops, p)) {
                    ++derived;
                } else {
                    EXPECT_TRUE(fixedDigitsLongRead(ops[p]));
                }
            }
            EXPECT_EQ(derived, 1);
            EXPECT_EQ(reads, 6u);
        } else if (name == "KeyFiveTailLen") { // one digit at a two-digit position
            EXPECT_TRUE(readsAtTwoDigitPosition(ops, ops.size() - 1));
            EXPECT_EQ(ops.size(), 4u);
        } else if (name == "KeyFiveFallback" || name == "KeyFiveTailMatch" ||
                   name == "KeyFiveAlt") { // k digits joined
            const int k = name == "KeyFiveFallback" ? 5 : 2;
            const auto parts = joinedParts(ops, k);
            ASSERT_EQ(parts.size(), static_cast<size_t>(k));
            for (size_t p : parts) {
                EXPECT_TRUE(fixedDigitsLongRead(ops[p]));
            }
            EXPECT_EQ(ops.size(), static_cast<size_t>(k) + 1);
        } else { // one digit
            ASSERT_EQ(ops.size(), 1u);
            EXPECT_TRUE(fixedDigitsLongRead(ops[0]));
        }
    }
}

// ---------------------------------------------------------------------------
// The plan's constraints, for every key character

TEST(KeyDigestPlan, KeyPositionsLieWithinTheShortestKey) {
    // The decrypt command accepts keys of 5 characters.
    EXPECT_GE(plan.KeyFiveCharPos, 1);
    EXPECT_LE(plan.KeyFiveCharPos, 5);
    EXPECT_GE(plan.OffsetCharPos, 1);
    EXPECT_LE(plan.OffsetCharPos, 5);
}

TEST(KeyDigestPlan, LengthsAreAtLeastOne) {
    for (int32_t v : {plan.KeyFiveTailLen, plan.KeyFiveKeepLen, plan.KeyFiveLength,
                      plan.OffsetLength, plan.SliceStartLen, plan.SliceStartPos}) {
        EXPECT_GE(v, 1);
    }
    // KeyFive is always five digits of PoolDigits, never padded.
    EXPECT_GE(plan.KeyFiveLength, 5);
}

// What every position of D2, D4 and D5 must stay within.
struct Bounds {
    int32_t poolDigits = 0;
    int32_t keyOffsetMax = 0;
};

Bounds bounds() {
    Bounds b;
    b.poolDigits = std::min<int32_t>(plan.PoolCutLength, 1002);
    int32_t base = 0;
    for (int i = 0; i < plan.OffsetLength; ++i) {
        base = base * 10 + 9;
    }
    b.keyOffsetMax = base + plan.OffsetBias;
    return b;
}

TEST(KeyDigestPlan, KeyOffsetStaysWithinAByteForAnyDigits) {
    // KeyOffset = the value of OffsetLength digits of PoolDigits + OffsetBias,
    // whatever those digits are (D3 rearranges them).
    EXPECT_GE(plan.OffsetBias, 1);
    EXPECT_LE(bounds().keyOffsetMax, 255);
}

// Every one of the 65,536 code units at every key position the digest reads:
// the five-character key (the shortest the commands accept) reads no
// character past its end, p, q and r + 1 lie within PoolDigits (with room for
// KeyFive and KeySlice), KeyOffset within 1..255.
TEST(KeyDigestPlan, EveryKeyCharacterKeepsEveryPositionInRange) {
    auto s = targetSession();
    const Bounds b = bounds();
    int checked = 0;
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        const Text key(5, static_cast<char16_t>(u));
        SCOPED_TRACE("U+" + std::to_string(u));
        const int32_t p = keyFiveStart(*s, key);
        ASSERT_GE(p, 1);
        ASSERT_LE(p + 4, b.poolDigits);
        const int32_t q = offsetStart(*s, key);
        const int32_t slice = sliceStart(*s, key);
        ASSERT_GE(slice, 1);
        ASSERT_LE(slice - 1 + b.keyOffsetMax, b.poolDigits);
        if (u == 0) {
            // The code of U+0000 is "0": no choice of digit positions sums to
            // more than 0, so D4 cuts at position 0 and raises (the command's
            // trap reports it).
            EXPECT_EQ(q, 0);
            try {
                keyDigest(*s, key, samePool);
                ADD_FAILURE() << "U+0000 at OffsetCharPos derived without error";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
            }
            continue;
        }
        ASSERT_GE(q, 1);
        ASSERT_LE(q + plan.OffsetLength - 1, b.poolDigits);

        keyDigest(*s, key, samePool);
        ASSERT_EQ(s->PoolDigits.size(), static_cast<size_t>(b.poolDigits));
        ASSERT_TRUE(allDigits(s->KeyFive.text()));
        ASSERT_GE(s->KeyOffset, 1);
        ASSERT_LE(s->KeyOffset, b.keyOffsetMax);
        ASSERT_EQ(s->KeySlice.size(), s->KeyOffset);
        ASSERT_TRUE(allDigits(s->KeySlice));
        ++checked;
    }
    EXPECT_EQ(checked, 65535);
}

// Key positions: the digest reads only characters 1-5, so any character of
// the key beyond them changes nothing; a key shorter than a key position
// raises InvalidArgument (never a read past the end).
TEST(KeyDigestPlan, OnlyTheFirstFiveCharactersCount) {
    auto a = targetSession();
    auto b = targetSession();
    testing::FakeUi ui;
    keyDigest(*a, ui, u"k3y!Z");
    keyDigest(*b, ui, u"k3y!Zanything after the fifth character");
    EXPECT_EQ(a->PoolDigits, b->PoolDigits);
    EXPECT_EQ(a->KeyFive, b->KeyFive);
    EXPECT_EQ(a->KeyOffset, b->KeyOffset);
    EXPECT_EQ(a->KeySlice, b->KeySlice);
}

TEST(KeyDigestPlan, AKeyTooShortForAKeyPositionRaises) {
    const int32_t needed = std::max(plan.KeyFiveCharPos, plan.OffsetCharPos);
    auto s = targetSession();
    const Text shortKey(static_cast<size_t>(needed - 1), u'x');
    testing::FakeUi ui;
    try {
        keyDigest(*s, ui, shortKey);
        ADD_FAILURE() << "a key of " << needed - 1 << " characters derived without error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
    }
    EXPECT_NO_THROW(keyDigest(*s, ui, Text(static_cast<size_t>(needed), u'x')));
}

// ---------------------------------------------------------------------------
// keyDigest against an independent reading of D1-D5

struct Digest {
    Text poolDigits;
    Text keyFive;
    int keyOffset = 0;
    Text keySlice;
};

Text decimal(long v) {
    const std::string s = std::to_string(v);
    return Text(s.begin(), s.end());
}

// Leading decimal digits (after an optional minus) as a number; 0 for none.
long leadingNumber(const Text& t) {
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && t[i] == u'-') {
        negative = true;
        ++i;
    }
    long v = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        v = v * 10 + (t[i] - u'0');
    }
    return negative ? -v : v;
}

Text lastChars(const Text& t, size_t n) {
    return t.substr(t.size() - std::min(n, t.size()));
}

// Characters from 1-based position `from`, at most n (empty past the end).
Text piece(const Text& t, size_t from, size_t n) {
    return from > t.size() ? Text() : t.substr(from - 1, n);
}

Digest reference(const Text& key, Text (*split)(const Text&)) {
    Digest d;
    const Text pool = joined(LongDigitPoolPieces);
    // D1.
    d.poolDigits = pool.substr(0, std::min<size_t>(plan.PoolCutLength, pool.size()));
    std::reverse(d.poolDigits.begin(), d.poolDigits.end());
    // D2.
    auto code = [&](int position) {
        return decimal(static_cast<int16_t>(key.at(static_cast<size_t>(position) - 1)));
    };
    Text five = code(plan.KeyFiveCharPos);
    if (five.size() > static_cast<size_t>(plan.KeyFiveMaxLen) ||
        five.size() < static_cast<size_t>(plan.KeyFiveMinLen)) {
        five = Text(plan.KeyFiveFallbackText);
    }
    if (lastChars(five, plan.KeyFiveTailLen) != Text(plan.KeyFiveTailMatchText)) {
        five = lastChars(five, plan.KeyFiveKeepLen);
    } else {
        five = Text(plan.KeyFiveAltText);
    }
    const long p = leadingNumber(five);
    d.keyFive = piece(d.poolDigits, static_cast<size_t>(p), plan.KeyFiveLength);
    d.keyFive.resize(5, u' ');
    // D3.
    d.poolDigits = split(d.poolDigits);
    // D4.
    const Text offsetCode = code(plan.OffsetCharPos);
    long q = 0;
    for (int pos : {plan.OffsetDigitPos1, plan.OffsetDigitPos2, plan.OffsetDigitPos3,
                    plan.OffsetDigitPos4, plan.OffsetDigitPos5}) {
        q += leadingNumber(piece(offsetCode, static_cast<size_t>(pos), 1));
    }
    d.keyOffset = static_cast<int>(
        leadingNumber(piece(d.poolDigits, static_cast<size_t>(q), plan.OffsetLength)) +
        plan.OffsetBias);
    // D5.
    const long r = leadingNumber(
        piece(offsetCode, static_cast<size_t>(plan.SliceStartPos), plan.SliceStartLen));
    d.keySlice = piece(d.poolDigits, static_cast<size_t>(r + 1), static_cast<size_t>(d.keyOffset));
    return d;
}

// The two-stream split as the plan's values define it, written out apart from
// the transform: deal from the start position, `piece` characters at each
// position, to the matching stream when the position leaves the residue modulo
// the modulus; the other stream reversed, then the matching stream.
Text twoStreams(const Text& t) {
    const SplitMergePlanValues& split = SplitMergePlan;
    Text matching;
    Text other;
    for (size_t i = static_cast<size_t>(split.StreamStart); i <= t.size(); ++i) {
        const Text piece = t.substr(i - 1, static_cast<size_t>(split.StreamPiece));
        (static_cast<int>(i % static_cast<size_t>(split.StreamModulus)) == split.StreamResidue
             ? matching
             : other) += piece;
    }
    return Text(other.rbegin(), other.rend()) + matching;
}

Text backwards(const Text& t) {
    return Text(t.rbegin(), t.rend());
}

void expectDigest(const Text& key) {
    SCOPED_TRACE(toUtf8(key));
    auto s = targetSession();
    testing::FakeUi ui;
    keyDigest(*s, ui, key);
    const Digest want = reference(key, twoStreams);
    EXPECT_EQ(s->PoolDigits, want.poolDigits);
    EXPECT_EQ(s->KeyFive.text(), want.keyFive);
    EXPECT_EQ(s->KeyOffset, want.keyOffset);
    EXPECT_EQ(s->KeySlice, want.keySlice);
}

TEST(KeyDigest, AgreesWithAnIndependentReadingOfItsSteps) {
    for (const char16_t* key : {
             u"abcde",                          // five characters: the shortest decrypt key
             u"k3y!Z",                          // five characters
             u"  pass word  ",                  // blanks count
             u"鍵コード１２３",                 // kanji, kana, full-width digits (5-digit codes)
             u"ｱｲｳｴｵｶｷ",                        // half-width katakana: negative codes ("-143")
             u"漢字漢字漢字漢",                 // U+6F22, U+5B57
             u"\uFFFF\uFFF7\u8000\u0064\u0001", // "-1", "-9", "-32768", "100", "1"
             u"\u0100\u0064\u2710\u03E8\u00C8", // codes ending in 00: KeyFiveAlt
             u"a\u0007b\u0009c\u000Ad",         // short codes: the fallback
         }) {
        expectDigest(key);
    }
}

TEST(KeyDigest, D4AndD5ReadTheSplitPool) {
    const Text key = u"Tr0ub4dor&3";
    auto s = targetSession();
    keyDigest(*s, key, [](Session&, const Text& t) { return backwards(t); });
    const Digest want = reference(key, backwards);
    EXPECT_EQ(s->PoolDigits, want.poolDigits);
    EXPECT_EQ(s->KeyFive.text(), want.keyFive);
    EXPECT_EQ(s->KeyOffset, want.keyOffset);
    EXPECT_EQ(s->KeySlice, want.keySlice);
}

TEST(KeyDigest, TheStepsInTurnGiveWhatTheWholeDerivationGives) {
    const Text key = u"correct horse";
    testing::FakeUi ui;
    auto whole = targetSession();
    keyDigest(*whole, ui, key);
    auto steps = targetSession();
    digestPool(*steps);
    digestKeyFive(*steps, key);
    digestSplit(*steps, ui);
    digestOffsetAndSlice(*steps, key);
    EXPECT_EQ(steps->PoolDigits, whole->PoolDigits);
    EXPECT_EQ(steps->KeyFive, whole->KeyFive);
    EXPECT_EQ(steps->KeyOffset, whole->KeyOffset);
    EXPECT_EQ(steps->KeySlice, whole->KeySlice);
}

// Encrypt and decrypt with the same key box text derive equal values; one
// blank in front shifts the characters read and changes them.
TEST(KeyDigest, SameKeyTextSameValuesAndALeadingBlankChangesThem) {
    testing::FakeUi ui;
    auto encrypt = targetSession();
    auto decrypt = targetSession();
    keyDigest(*encrypt, ui, u"open sesame");
    keyDigest(*decrypt, ui, u"open sesame");
    EXPECT_EQ(encrypt->KeyFive, decrypt->KeyFive);
    EXPECT_EQ(encrypt->KeyOffset, decrypt->KeyOffset);
    EXPECT_EQ(encrypt->KeySlice, decrypt->KeySlice);

    auto shifted = targetSession();
    keyDigest(*shifted, ui, u" open sesame");
    EXPECT_TRUE(shifted->KeyFive != encrypt->KeyFive || shifted->KeySlice != encrypt->KeySlice);
}

// The digest's own 20 walks, and the split's 4, each evaluated once.
TEST(KeyDigest, EachWalkIsEvaluatedOncePerTables) {
    testing::FakeUi ui;
    auto s = targetSession();
    keyDigest(*s, ui, u"abcdefg");
    const uint64_t first = s->Walks.evaluations();
    EXPECT_GT(first, 0u);
    EXPECT_LE(first, 24u);
    keyDigest(*s, ui, u"abcdefg");
    keyDigest(*s, ui, u"gfedcba");
    EXPECT_EQ(s->Walks.evaluations(), first);
}

// A stop during D3 leaves the empty text the stopped split returns; the
// values derived from it afterwards serve nothing (the command stops).
TEST(KeyDigest, AStopDuringTheSplitLeavesNoPoolDigits) {
    testing::FakeUi ui;
    auto s = targetSession();
    ui.atPump(5, [&] { s->AbortOrError = true; });
    digestPool(*s);
    digestSplit(*s, ui);
    EXPECT_EQ(s->PoolDigits, u"");
    EXPECT_EQ(ui.pumpCount(), 5u);
}

// D1 hands the pool's relay PoolDigits itself, as it stands (what the pool
// gives back does not depend on it), and makes PoolDigits of what comes back.
// The commands run the same function, with the relay as its pool source.
TEST(KeyDigest, ThePoolRelayIsHandedPoolDigitsItself) {
    auto s = targetSession();
    s->PoolDigits = u"left over";
    const Text* handed = nullptr;
    Text seen;
    digestPool(*s, [&](const Text& t) {
        handed = &t;
        seen = t;
        return RelayLongDigitPool(t);
    });
    EXPECT_EQ(handed, &s->PoolDigits);
    EXPECT_EQ(seen, u"left over");
    auto plain = targetSession();
    digestPool(*plain);
    EXPECT_EQ(s->PoolDigits, plain->PoolDigits);
}

TEST(KeyDigest, StoredPoolIsTheThousandAndTwoDigitsOfLongDigitPool) {
    const Text pool = LongDigitPool(Text());
    EXPECT_EQ(pool.size(), 1002u);
    EXPECT_TRUE(allDigits(pool));
}

} // namespace
} // namespace korimaru
