// The encrypt core's cut-and-mark stretch and its undoing: the three five-cut
// loops with WalkTransposeRounds3, WalkTransposeArgs1 and WalkTransposeArgs2;
// MarkRuns and UnmarkRuns of the three members; the whole stretch both ways.
//
// The loops run as permutation powers and pass their pumps in bulk, and the
// run marking passes its pumps in bulk too: each is checked against a literal
// reading of its definition (round by round, position by position), with
// stops in random pumps. The texts are those the stretch meets: the
// code-table coded text (CipherAlphabet characters, now and then a held-digit
// letter at the end, runs of any length) and, for the later members, the
// markers of the members before them.

#include "cipher/decode/CutAndMarkUndo.h"
#include "cipher/decode/UnmarkRuns.h"
#include "cipher/encode/CutAndMarkStretch.h"
#include "cipher/encode/FiveCutLoops.h"
#include "cipher/encode/MarkRuns.h"
#include "codes/generated/CipherAlphabet.h"
#include "runtime/Check.h"
#include "runtime/Number.h"
#include "runtime/RuntimeError.h"
#include "support/CoreSession.h"
#include "support/FakeUi.h"
#include "support/RoundOutcome.h"
#include "transforms/generated/CutAndMarkWalks.h"
#include "transforms/rounds/WalkTransposeArgs.h"
#include "transforms/rounds/WalkTransposeRounds3.h"
#include "transforms/rounds/WalkTransposeRounds3Relay.h"

#include <array>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace korimaru::testing {
namespace {

// ---------------------------------------------------------------------------
// Texts of the stretch's domain.

char16_t alphabetChar(std::mt19937& rng) {
    return CipherAlphabet[rng() % CipherAlphabet.size()];
}

// `n` CipherAlphabet characters with runs of every length up to `longest`
// (some far beyond every RunCap), now and then ending in a held-digit letter.
Text codedText(std::mt19937& rng, std::size_t n, std::size_t longest = 25) {
    Text t;
    while (t.size() < n) {
        const std::size_t run = rng() % 3 == 0 ? 1 + rng() % longest : 1;
        t.append(std::min(run, n - t.size()), alphabetChar(rng));
    }
    if (!t.empty() && rng() % 3 == 0) {
        t.back() = static_cast<char16_t>(u'a' + rng() % 10);
    }
    return t;
}

// A text as member `m` meets it: coded characters and, from member 2 on, the
// markers of the members before it (as lone characters and in runs).
Text memberText(std::mt19937& rng, RunMarkMember m, std::size_t n) {
    Text t = codedText(rng, n);
    Text earlier;
    for (int k = 1; k < static_cast<int>(m); ++k) {
        earlier += runMarkers(static_cast<RunMarkMember>(k));
    }
    for (std::size_t i = 0; !earlier.empty() && i < t.size(); ++i) {
        if (rng() % 5 == 0) {
            const char16_t marker = earlier[rng() % earlier.size()];
            for (std::size_t j = i; j < t.size() && j < i + 1 + rng() % 6; ++j) {
                t[j] = marker;
            }
        }
    }
    return t;
}

void setKeyValues(Session& s, std::mt19937& rng) {
    s.RoundBias = static_cast<uint8_t>(rng() % 256);
    s.KeyOffset = static_cast<uint8_t>(rng() % 40);
}

// ---------------------------------------------------------------------------
// The loops by their definition: every round pumps, makes its five cuts (or
// moves) with walk values read afresh, and tests the stop flags.

struct Loop {
    const char* name;
    const FiveCutWalks& cuts;
    const WalkDef& start;
    const FiveMoveWalks& undoMoves;
    const WalkDef& undoStart;
};

const Loop kLoops[3] = {
    {"FiveCutRounds1", kFiveCutLoopWalks[0], kWalkCutLoop1StartEnc, kWalkTransposeRounds3Moves,
     kWalkRounds3Start},
    {"FiveCutRounds2", kFiveCutLoopWalks[1], kWalkCutLoop2StartEnc, kWalkTransposeArgs1Moves,
     kWalkArgs1Start},
    {"FiveCutRounds3", kFiveCutLoopWalks[2], kWalkCutLoop3StartEnc, kWalkTransposeArgs2Moves,
     kWalkArgs2Start},
};

// The encrypt loop `l` (0-based) as written: bound terms in order, gates
// compared in every round.
bool literalLoop(Session& s, UiPort& ui, Text& t, int l, uint8_t keyLength) {
    const Loop& loop = kLoops[l];
    const int32_t switchValue = s.walkInt32(kWalkCutLoop2SwitchEnc);
    int32_t bound = addInt32(addInt32(len(t), s.RoundBias), s.KeyOffset);
    if (l == 1) {
        bound = addInt32(addInt32(bound, switchValue), keyLength);
    } else if (l == 2) {
        bound = addInt32(bound, keyLength);
    }
    for (int64_t k = s.walkInt32(loop.start); k <= bound; ++k) {
        ui.pumpMessages();
        for (int c = 0; c < 5; ++c) {
            if (l == 1 && c == 0 && s.walkInt32(kWalkCutLoop2Gate1) != switchValue) {
                continue;
            }
            if (l == 1 && c == 2 && s.walkInt32(kWalkCutLoop2Gate3) != switchValue) {
                continue;
            }
            const int32_t h = s.walkInt32(*loop.cuts.heads[c]);
            const Text head = left(t, h);
            const Text tail = right(t, len(t) - int64_t{s.walkInt32(*loop.cuts.tails[c])});
            t = tail + (c % 2 == 1 ? reversed(head) : head);
        }
        if (s.stopRequested()) {
            return false;
        }
    }
    return true;
}

// The decrypt procedure undoing loop `l`, as written: the empty text on a stop.
Text literalUndo(Session& s, UiPort& ui, const Text& text, int l, uint8_t keyLength) {
    const Loop& loop = kLoops[l];
    Text w = text;
    int32_t bound = addInt32(addInt32(len(w), s.RoundBias), s.KeyOffset);
    if (l != 0) {
        bound = addInt32(addInt32(addInt32(bound, 0), 0), keyLength);
    }
    for (int64_t i = s.walkInt32(loop.undoStart); i <= bound; ++i) {
        ui.pumpMessages();
        for (int m = 0; m < 5; ++m) {
            const Text tail = right(w, s.walkInt32(*loop.undoMoves.tails[m]));
            w = (m % 2 == 1 ? reversed(tail) : tail) +
                left(w, subInt32(len(w), s.walkInt32(*loop.undoMoves.cuts[m])));
        }
        if (s.stopRequested()) {
            return {};
        }
    }
    return w;
}

bool fastLoop(Session& s, UiPort& ui, Text& t, int l, uint8_t keyLength) {
    switch (l) {
    case 0:
        return fiveCutRounds1(s, ui, t);
    case 1:
        return fiveCutRounds2(s, ui, t, switchDigit(s), keyLength);
    default:
        return fiveCutRounds3(s, ui, t, keyLength);
    }
}

Text fastUndo(Session& s, UiPort& ui, const Text& t, int l, uint8_t keyLength) {
    switch (l) {
    case 0:
        return WalkTransposeRounds3(s, ui, t);
    case 1:
        return WalkTransposeArgs1(s, ui, t, keyLength, 0, 0);
    default:
        return WalkTransposeArgs2(s, ui, t, keyLength, 0, 0);
    }
}

// The fast and the literal form of a step, with no stop and with a stop in a
// random pump (now and then the first or the last), give the same outcome.
void expectLiteral(Session& s, std::mt19937& rng, const RoundStep& fast, const RoundStep& literal,
                   const Text& text) {
    const RoundOutcome whole = runOutcome(s, literal, text, 0);
    ASSERT_EQ(runOutcome(s, fast, text, 0), whole);
    if (whole.pumps == 0) {
        return;
    }
    const uint64_t stopPump = rng() % 4 == 0   ? 1
                              : rng() % 4 == 0 ? whole.pumps
                                               : 1 + rng() % whole.pumps;
    SCOPED_TRACE(::testing::Message() << "stop in pump " << stopPump << " of " << whole.pumps);
    const RoundOutcome stopped = runOutcome(s, literal, text, stopPump);
    if (!whole.error) {
        EXPECT_EQ(stopped.finished, false);
    }
    EXPECT_EQ(runOutcome(s, fast, text, stopPump), stopped);
    s.AbortOrError = false;
}

TEST(FiveCutLoops, EachUndoGivesTheTextBack) {
    std::mt19937 rng(41);
    auto s = coreSession();
    for (int i = 0; i < 60; ++i) {
        setKeyValues(*s, rng);
        const auto keyLength = static_cast<uint8_t>(7 + rng() % 32);
        const Text text = codedText(rng, 9 + rng() % 400);
        for (int l = 0; l < 3; ++l) {
            SCOPED_TRACE(::testing::Message() << kLoops[l].name << ", length " << text.size());
            FakeUi ui;
            Text t = text;
            ASSERT_TRUE(fastLoop(*s, ui, t, l, keyLength));
            EXPECT_EQ(len(t), len(text));
            const uint64_t rounds = ui.pumpCount();
            EXPECT_EQ(fastUndo(*s, ui, t, l, keyLength), text);
            EXPECT_EQ(ui.pumpCount(), 2 * rounds) << "both sides run as many rounds";
        }
    }
}

TEST(FiveCutLoops, AreTheRoundByRoundLoops) {
    std::mt19937 rng(42);
    auto s = coreSession();
    for (int i = 0; i < 40; ++i) {
        setKeyValues(*s, rng);
        const auto keyLength = static_cast<uint8_t>(7 + rng() % 32);
        // Short texts too: those raise at their first cut, after its pump.
        const Text text = codedText(rng, i < 10 ? static_cast<std::size_t>(i) : rng() % 300);
        for (int l = 0; l < 3; ++l) {
            SCOPED_TRACE(::testing::Message() << kLoops[l].name << ", length " << text.size());
            expectLiteral(
                *s, rng,
                [&](Session& ss, UiPort& ui, Text& t) { return fastLoop(ss, ui, t, l, keyLength); },
                [&](Session& ss, UiPort& ui, Text& t) {
                    return literalLoop(ss, ui, t, l, keyLength);
                },
                text);
            const auto asStep = [&](bool fast) {
                return [&, fast](Session& ss, UiPort& ui, Text& t) {
                    t = fast ? fastUndo(ss, ui, t, l, keyLength)
                             : literalUndo(ss, ui, t, l, keyLength);
                    return !ss.stopRequested();
                };
            };
            expectLiteral(*s, rng, asStep(true), asStep(false), text);
        }
    }
}

// The loops' bounds as the stretch gives them.
TEST(FiveCutLoops, RunTheirBoundsRoundsAndNoneFromAStartAboveIt) {
    auto s = coreSession();
    s->RoundBias = 0;
    s->KeyOffset = 0;
    const uint8_t keyLength = 9;
    const int32_t switchValue = switchDigit(*s);
    const int64_t len = 30;
    const int64_t expected[3] = {len - s->walkInt32(kWalkCutLoop1StartEnc) + 1,
                                 len + switchValue + keyLength -
                                     s->walkInt32(kWalkCutLoop2StartEnc) + 1,
                                 len + keyLength - s->walkInt32(kWalkCutLoop3StartEnc) + 1};
    std::mt19937 rng(43);
    for (int l = 0; l < 3; ++l) {
        FakeUi ui;
        Text t = codedText(rng, static_cast<std::size_t>(len));
        ASSERT_TRUE(fastLoop(*s, ui, t, l, keyLength));
        EXPECT_EQ(static_cast<int64_t>(ui.pumpCount()), expected[l]) << kLoops[l].name;
    }
    EXPECT_EQ(fiveCutLoopRoundsFor(*s, 30, keyLength), expected[0] + expected[1] + expected[2]);
    // The twins' 32-bit count: past the range, the bound overflows before any round.
    FakeUi ui;
    const Text text = codedText(rng, 20);
    EXPECT_THROW(WalkTransposeArgs1(*s, ui, text, 0, INT32_MAX, 0), RuntimeError);
    EXPECT_THROW(WalkTransposeArgs2(*s, ui, text, 0, INT32_MAX, 0), RuntimeError);
    EXPECT_EQ(ui.pumpCount(), 0u);
}

// The generated gates are open (a validator asserts it); a closed gate
// leaves its cut out of every round, so only cuts 2, 4 and 5 run.
TEST(FiveCutLoops, AClosedGateLeavesItsCutOut) {
    auto s = coreSession();
    const FiveCutWalks& w = kFiveCutLoopWalks[1];
    std::mt19937 rng(49);
    const Text text = codedText(rng, 50);
    Text expected = text;
    for (const std::size_t c : {std::size_t{1}, std::size_t{3}, std::size_t{4}}) {
        const Text head = left(expected, s->walkInt32(*w.heads[c]));
        const Text tail = right(expected, len(expected) - int64_t{s->walkInt32(*w.tails[c])});
        expected = tail + (c % 2 == 1 ? reversed(head) : head);
    }
    EXPECT_EQ(fiveCutRound(*s, w, {false, true, false, true, true})(text), expected);
}

TEST(FiveCutLoops, TheRelayGivesWalkTransposeRounds3sResult) {
    std::mt19937 rng(44);
    auto s = coreSession();
    FakeUi ui;
    const Text text = codedText(rng, 120);
    EXPECT_EQ(RelayWalkTransposeRounds3(*s, ui, text), WalkTransposeRounds3(*s, ui, text));
}

// ---------------------------------------------------------------------------
// Run marking by its definition.

struct MarkValues {
    int64_t minLen = 0; // -1: member 3 (only the empty text is passed on)
    int64_t scanStart, from, step, cap, threshold, advance;
    std::vector<int64_t> values;
};

MarkValues markValues(Session& s, int m) {
    const MarkWalks& w = markWalks(static_cast<RunMarkMember>(m + 1));
    MarkValues v;
    v.minLen = w.minLen != nullptr ? s.walkInt32(*w.minLen) : -1;
    v.scanStart = s.walkInt32(w.scanStart);
    v.from = s.walkInt32(w.measureFrom);
    v.step = s.walkInt32(w.measureStep);
    v.cap = s.walkInt32(w.cap);
    v.threshold = s.walkInt32(w.threshold);
    v.advance = s.walkInt32(w.advance);
    for (const WalkDef* value : w.values) {
        if (value != nullptr) {
            v.values.push_back(s.walkInt32(*value));
        }
    }
    return v;
}

struct UnmarkValues {
    int64_t scanStart, plainCode, base, charOffset, skipAdvance;
};

UnmarkValues unmarkValues(Session& s, int m) {
    const UnmarkWalks& w = unmarkWalks(static_cast<RunMarkMember>(m + 1));
    return {s.walkInt32(w.scanStart), s.walkInt32(w.plainCode), s.walkInt32(w.base),
            s.walkInt32(w.charOffset), s.walkInt32(w.skipAdvance)};
}

bool literalMark(Session& s, UiPort& ui, Text& t, int m) {
    const MarkValues v = markValues(s, m);
    const Text markers(runMarkers(static_cast<RunMarkMember>(m + 1)));
    const int64_t n = len(t);
    if ((v.minLen >= 0 ? n <= v.minLen : n == 0) || t.find_first_of(markers) != Text::npos) {
        return true;
    }
    Text out;
    for (int64_t i = v.scanStart; i <= n; ++i) {
        ui.pumpMessages();
        const Text c = mid(t, i, 1);
        int64_t j = v.from;
        Text d;
        do {
            ui.pumpMessages();
            j += v.step;
            d = mid(t, i + j, 1);
        } while (!(d != c || d.empty() || s.stopRequested() || j >= v.cap));
        if (j > v.threshold) {
            for (std::size_t k = 0; k < v.values.size(); ++k) {
                if (v.values[k] == j) {
                    out += markers[k];
                    out += c;
                    break;
                }
            }
            i += j - v.advance;
        } else {
            out += c;
        }
        if (s.stopRequested()) {
            return false;
        }
    }
    t = out;
    return true;
}

// UnmarkRuns as written, with member 3's marker text of ten characters (the
// seven markers and three blanks), on texts without blanks.
bool literalUnmark(Session& s, UiPort& ui, Text& t, int m) {
    const Text set(runMarkers(static_cast<RunMarkMember>(m + 1)));
    if (t.find_first_of(set) == Text::npos) {
        return true;
    }
    const Text markerText = fixedWidth(set, 10);
    const UnmarkValues v = unmarkValues(s, m);
    const int64_t n = len(t);
    Text out;
    for (int64_t i = v.scanStart; i <= n; ++i) {
        ui.pumpMessages();
        const Text c = mid(t, i, 1);
        const int64_t p = find(markerText, c);
        if (p == v.plainCode) {
            out += c;
        } else {
            out += repeated(p + v.base, mid(t, i + v.charOffset, 1));
            i += v.skipAdvance;
        }
        if (s.stopRequested()) {
            return false;
        }
    }
    t = out;
    return true;
}

constexpr RunMarkMember kMembers[3] = {RunMarkMember::First, RunMarkMember::Second,
                                       RunMarkMember::Third};

TEST(RunMarks, UnmarkingGivesEveryMarkedTextBack) {
    std::mt19937 rng(45);
    auto s = coreSession();
    for (int m = 0; m < 3; ++m) {
        for (int i = 0; i < 150; ++i) {
            const Text text =
                memberText(rng, kMembers[m], i < 12 ? static_cast<std::size_t>(i) : rng() % 500);
            SCOPED_TRACE(::testing::Message() << "member " << m + 1 << ": " << text.size());
            FakeUi ui;
            Text t = text;
            ASSERT_TRUE(markRuns(*s, ui, t, kMembers[m]));
            EXPECT_LE(t.size(), text.size());
            ASSERT_TRUE(unmarkRuns(*s, ui, t, kMembers[m]));
            EXPECT_EQ(t, text);
        }
    }
}

TEST(RunMarks, AreTheirDefinitions) {
    std::mt19937 rng(46);
    auto s = coreSession();
    for (int m = 0; m < 3; ++m) {
        for (int i = 0; i < 80; ++i) {
            const Text text =
                memberText(rng, kMembers[m], i < 10 ? static_cast<std::size_t>(i) : rng() % 300);
            SCOPED_TRACE(::testing::Message() << "member " << m + 1 << ": " << text.size());
            expectLiteral(
                *s, rng,
                [&](Session& ss, UiPort& ui, Text& t) { return markRuns(ss, ui, t, kMembers[m]); },
                [&](Session& ss, UiPort& ui, Text& t) { return literalMark(ss, ui, t, m); }, text);
            Text marked = text;
            FakeUi ui;
            ASSERT_TRUE(markRuns(*s, ui, marked, kMembers[m]));
            expectLiteral(
                *s, rng,
                [&](Session& ss, UiPort& u, Text& t) { return unmarkRuns(ss, u, t, kMembers[m]); },
                [&](Session& ss, UiPort& u, Text& t) { return literalUnmark(ss, u, t, m); },
                marked);
        }
    }
}

// Member by member, around its threshold and its cap: a run as long as the
// threshold stays plain, one longer is marked, a run of twice the cap is two
// groups, a run that reaches the end is marked like any other.
TEST(RunMarks, MarkRunsAboveTheThresholdInGroupsOfAtMostTheCap) {
    auto s = coreSession();
    // CipherAlphabet characters: no marker of any member among them.
    const Text x(1, CipherAlphabet[0]);
    const Text pad(CipherAlphabet.substr(1, 12)); // longer than every MinLen, no runs
    for (int m = 0; m < 3; ++m) {
        const MarkValues v = markValues(*s, m);
        const UnmarkValues u = unmarkValues(*s, m);
        const TextView markers = runMarkers(kMembers[m]);
        const auto marker = [&](int64_t length) {
            return Text(1, markers[static_cast<std::size_t>(length - u.base - 1)]);
        };
        struct Case {
            Text in;
            Text out;
        };
        const Case cases[] = {
            {pad + repeated(v.threshold, x) + pad, pad + repeated(v.threshold, x) + pad},
            {pad + repeated(v.threshold + 1, x) + pad, pad + marker(v.threshold + 1) + x + pad},
            {pad + repeated(2 * v.cap, x) + pad, pad + marker(v.cap) + x + marker(v.cap) + x + pad},
            {pad + repeated(v.cap, x), pad + marker(v.cap) + x},
            {pad, pad},
        };
        for (const Case& c : cases) {
            FakeUi ui;
            Text t = c.in;
            ASSERT_TRUE(markRuns(*s, ui, t, kMembers[m]));
            EXPECT_EQ(t, c.out) << "member " << m + 1;
            ASSERT_TRUE(unmarkRuns(*s, ui, t, kMembers[m]));
            EXPECT_EQ(t, c.in) << "member " << m + 1;
        }
        // Short texts pass unmarked (member 3: only the empty one).
        if (v.minLen >= 0) {
            FakeUi ui;
            Text t = repeated(v.minLen, x);
            ASSERT_TRUE(markRuns(*s, ui, t, kMembers[m]));
            EXPECT_EQ(t, repeated(v.minLen, x));
        }
    }
}

TEST(RunMarks, RefuseWhatEncryptionCannotHaveMade) {
    auto s = coreSession();
    for (int m = 0; m < 3; ++m) {
        const Text marker(1, runMarkers(kMembers[m])[0]);
        // A marker in the last position has no character to repeat.
        FakeUi ui;
        Text t = u"abcdefghijklmnop" + marker;
        EXPECT_THROW(unmarkRuns(*s, ui, t, kMembers[m]), RuntimeError) << m + 1;
        // A text to be marked never holds its own markers: it could not be
        // told from a marked one.
        Text own = u"ABCDEFGHIJKLMNOP" + marker;
        EXPECT_THROW(markRuns(*s, ui, own, kMembers[m]), InternalFault) << m + 1;
    }
}

// Member 3's marker text is its seven markers and three blanks: once the text
// holds one of its markers, a blank is marker 8 (and one at the end has
// nothing to repeat). Without a marker, and for the members whose ten markers
// fill their text, a blank is an ordinary character.
TEST(RunMarks, AMemberThreeBlankIsMarkerEight) {
    auto s = coreSession();
    const int64_t base3 = unmarkValues(*s, 2).base;
    struct Case {
        RunMarkMember member;
        Text in;
        Text out; // empty: refused
    };
    const Text m1(1, RunMarkersA[0]);
    const Text m3(1, RunMarkersC[0]);
    const Case cases[] = {
        {RunMarkMember::Third, u"ab  cd" + m3 + u"e",
         u"ab" + blanks(8 + base3) + u"cd" + repeated(base3 + 1, u"e")},
        {RunMarkMember::Third, u"a xb" + m3 + u"e",
         u"a" + repeated(8 + base3, u"x") + u"b" + repeated(base3 + 1, u"e")},
        {RunMarkMember::Third, u"ab  cd", u"ab  cd"},
        {RunMarkMember::Third, u"ab" + m3 + u"e ", u""},
        {RunMarkMember::First, u"ab  cd" + m1 + u"e",
         u"ab  cd" + repeated(unmarkValues(*s, 0).base + 1, u"e")},
    };
    for (const Case& c : cases) {
        FakeUi ui;
        Text t = c.in;
        if (c.out.empty()) {
            EXPECT_THROW(unmarkRuns(*s, ui, t, c.member), RuntimeError) << toUtf8(c.in);
        } else {
            ASSERT_TRUE(unmarkRuns(*s, ui, t, c.member)) << toUtf8(c.in);
            EXPECT_EQ(t, c.out) << toUtf8(c.in);
        }
    }
}

// ---------------------------------------------------------------------------
// The whole stretch.

TEST(CutAndMark, TheUndoGivesEveryCodedTextBack) {
    std::mt19937 rng(47);
    auto s = coreSession();
    for (int i = 0; i < 80; ++i) {
        setKeyValues(*s, rng);
        const auto keyLength = static_cast<uint8_t>(7 + rng() % 32);
        // Long runs now and then, so the markers of all three members appear.
        const Text text = codedText(rng, 40 + rng() % 600, i % 4 == 0 ? 60 : 8);
        FakeUi ui;
        Text t = text;
        ASSERT_TRUE(cutAndMarkStretch(*s, ui, t, keyLength));
        EXPECT_NE(t, text);
        ASSERT_TRUE(undoCutAndMark(*s, ui, t, keyLength));
        EXPECT_EQ(t, text) << i;
    }
}

// The stop button pressed in any pump of either side ends it (false, the
// text to be dropped) without an error; without a stop it runs through.
TEST(CutAndMark, AStopInAnyPumpEndsEitherSide) {
    std::mt19937 rng(48);
    auto s = coreSession();
    const uint8_t keyLength = 11;
    const Text text = codedText(rng, 200, 30);
    Text encrypted = text;
    FakeUi whole;
    ASSERT_TRUE(cutAndMarkStretch(*s, whole, encrypted, keyLength));
    FakeUi wholeUndo;
    Text back = encrypted;
    ASSERT_TRUE(undoCutAndMark(*s, wholeUndo, back, keyLength));
    for (int i = 0; i < 40; ++i) {
        for (const bool encrypt : {true, false}) {
            const uint64_t pumps = encrypt ? whole.pumpCount() : wholeUndo.pumpCount();
            const uint64_t stopPump = 1 + rng() % pumps;
            s->AbortOrError = false;
            FakeUi ui;
            ui.atPump(stopPump, [&] { s->AbortOrError = true; });
            Text t = encrypt ? text : encrypted;
            EXPECT_FALSE(encrypt ? cutAndMarkStretch(*s, ui, t, keyLength)
                                 : undoCutAndMark(*s, ui, t, keyLength))
                << stopPump;
        }
    }
    s->AbortOrError = false;
}

} // namespace
} // namespace korimaru::testing
