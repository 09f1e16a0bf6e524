// KeyParams: the two sums and their reduction to ParamByteA and ParamByteB,
// worked by hand with the committed constants, and a literal model of the
// steps against the procedure over other constants (random hidden digit
// strings), where the sums overflow, every case of the reduction and its trim
// is taken, and each reduction fails.

#include "generated/KeySetupPlan.h"
#include "key/KeyParams.h"
#include "key/generated/KeySetupWalks.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/RandomTables.h"
#include "support/StartedSession.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::randomTablesSession;
using testing::targetSession;

// ---- With the committed constants, worked by hand ----

TEST(KeyParams, TheConstantsTheHandWorkedValuesUse) {
    const auto& p = KeySetupPlan;
    // The forward window is the 12 characters from 3, the reverse window the
    // 11 from 9 of the reversal; each sum adds single digits from the first.
    EXPECT_EQ(p.ForwardCutStart, 3);
    EXPECT_EQ(p.ForwardCutFactorA * p.ForwardCutFactorB, 12);
    EXPECT_EQ(p.ReverseCutStart, 9);
    EXPECT_EQ(p.ReverseCutLength, 11);
    EXPECT_EQ(p.SumLoopStart, 1);
    EXPECT_EQ(p.ForwardSpan, 1);
    EXPECT_EQ(p.ReverseSpan, 1);
    // A: one digit is the byte; three digits take the first and the last
    // two; two digits take the first two, the second and the last two, then
    // the last one when that is longer than two digits.
    EXPECT_EQ(p.ReduceAWholeLength, 1);
    EXPECT_EQ(p.ReduceAEndsLength, 3);
    EXPECT_EQ(p.ReduceAEndsHead, 1);
    EXPECT_EQ(p.ReduceAEndsTail, 2);
    EXPECT_EQ(p.ReduceAEndsTrimBound, 2);
    EXPECT_EQ(p.ReduceAPiecesHead, 2);
    EXPECT_EQ(p.ReduceAPiecesMiddleStart, 2);
    EXPECT_EQ(p.ReduceAPiecesTail, 2);
    EXPECT_EQ(p.ReduceAPiecesTrimBound, 2);
    EXPECT_EQ(p.ReduceAPiecesTrimKeep, 1);
    // B: one digit is the byte; two digits take the first and the last two,
    // then the last two when that is longer than two digits.
    EXPECT_EQ(p.ReduceBWholeLength, 1);
    EXPECT_EQ(p.ReduceBEndsLength, 2);
    EXPECT_EQ(p.ReduceBEndsHead, 1);
    EXPECT_EQ(p.ReduceBEndsTail, 2);
    EXPECT_EQ(p.ReduceBEndsTrimBound, 2);
    EXPECT_EQ(p.ReduceBEndsTrimKeep, 2);
}

struct ParamsCase {
    Text key;
    uint8_t byteA;
    uint8_t byteB;
};

const ParamsCase kParamsCases[] = {
    // forward "345678901234" sums 52: 52 + 2 + 52 = 106, trimmed to 6;
    // reverse "54321098765" sums 50: 5 + 50 = 55
    {u"12345678901234567890123", 6, 55},
    // forward sums 5, reverse "00000000000" sums 0: both whole
    {u"99000000000005"
     u"9999999",
     5, 0},
    // forward twelve nines: 108, 1 + 08 = 9; reverse "999999" "00" sums 36: 3 + 36
    {u"00999999999999", 9, 39},
    // forward 46: 46 + 6 + 46 = 98 stays; 47: 47 + 7 + 47 = 101 is trimmed to 1
    {u"00999991000000", 98, 39},
    {u"00999992000000", 1, 39},
    // forward nine nines: 81 + 1 + 81 = 163, 3; reverse eleven nines: 9 + 99 =
    // 108, trimmed to its last two, 08
    {u"99999999999"
     u"00000000",
     3, 8},
    // too short for either window: both sums 0
    {u"7", 0, 0},
    // the forward window ends with the key: "34567" sums 25: 25 + 5 + 25
    {u"1234567", 55, 0},
};

TEST(KeyParams, HandWorkedValues) {
    auto s = targetSession();
    for (const auto& c : kParamsCases) {
        SCOPED_TRACE(toUtf8(c.key));
        FakeUi ui;
        s->ParamByteA = 200;
        s->ParamByteB = 201;
        EXPECT_EQ(KeyParams(*s, ui, c.key), 0);
        EXPECT_EQ(s->ParamByteA, c.byteA);
        EXPECT_EQ(s->ParamByteB, c.byteB);
        // A round for every character of both windows (each loop from 1).
        const auto forward = std::min<size_t>(12, c.key.size() < 3 ? 0 : c.key.size() - 2);
        const auto reverse = std::min<size_t>(11, c.key.size() < 9 ? 0 : c.key.size() - 8);
        EXPECT_EQ(ui.pumpCount(), forward + reverse);
    }
}

// ---- A literal model of the steps, over other constants ----

struct ModelFault {}; // an overflow, or a position below 1

int64_t whole(double v, double lo, double hi) {
    const double r = roundHalfEven(v);
    if (r < lo || r > hi) {
        throw ModelFault{};
    }
    return static_cast<int64_t>(r);
}
int64_t int32Of(double v) {
    return whole(v, -2147483648.0, 2147483647.0);
}

Text piece(const Text& t, int64_t start, int64_t length) {
    if (start < 1 || length < 0) {
        throw ModelFault{};
    }
    return mid(t, start, length);
}
Text lastOf(const Text& t, int64_t n) {
    if (n < 0) {
        throw ModelFault{};
    }
    return right(t, n);
}
Text firstOf(const Text& t, int64_t n) {
    if (n < 0) {
        throw ModelFault{};
    }
    return left(t, n);
}

struct ReductionWalks {
    const WalkDef *whole, *endsLength, *endsHead, *endsTail, *endsBound, *endsKeep;
    const WalkDef *piecesHead, *piecesTail, *middleStart, *middleLength, *piecesBound, *piecesKeep;
};
const ReductionWalks kSetA = {&kWalkReduceAWholeLength,       &kWalkReduceAEndsLength,
                              &kWalkReduceAEndsHead,          &kWalkReduceAEndsTail,
                              &kWalkReduceAEndsTrimBound,     &kWalkReduceAEndsTrimKeep,
                              &kWalkReduceAPiecesHead,        &kWalkReduceAPiecesTail,
                              &kWalkReduceAPiecesMiddleStart, nullptr,
                              &kWalkReduceAPiecesTrimBound,   &kWalkReduceAPiecesTrimKeep};
const ReductionWalks kSetB = {
    &kWalkReduceBWholeLength,        &kWalkReduceBEndsLength,      &kWalkReduceBEndsHead,
    &kWalkReduceBEndsTail,           &kWalkReduceBEndsTrimBound,   &kWalkReduceBEndsTrimKeep,
    &kWalkReduceBPiecesHead,         &kWalkReduceBPiecesTail,      &kWalkReduceBPiecesMiddleStart,
    &kWalkReduceBPiecesMiddleLength, &kWalkReduceBPiecesTrimBound, &kWalkReduceBPiecesTrimKeep};

struct ParamsOutcome {
    uint8_t result = 1;
    uint8_t byteA;
    uint8_t byteB;
    uint64_t rounds = 0;
    int casesA = 0; // 1 whole, 2 two ends, 3 three pieces
    int casesB = 0;
    bool trimmed = false;
    bool sumOverflow = false;
    bool negativeSumReduced = false; // a reduction began on a negative sum
};

double sumRuns(Session& s, const Text& window, const WalkDef& start, const WalkDef& span,
               ParamsOutcome& o) {
    const auto n = static_cast<int64_t>(window.size());
    double sum = 0;
    for (int64_t i = int32Of(s.walk(start)); i <= n; ++i) {
        ++o.rounds;
        // Each addition is stored as a whole number, halves to even.
        sum = roundHalfEven(sum + readNumber(piece(window, i, int32Of(s.walk(span)))));
        if (sum < -2147483648.0 || sum > 2147483647.0) {
            o.sumOverflow = true;
            throw ModelFault{};
        }
    }
    return sum;
}

uint8_t reduce(Session& s, double sum, const ReductionWalks& r, int& caseTaken, bool& trimmed) {
    const Text text = numberText(sum);
    const auto length = static_cast<double>(text.size());
    const auto trim = [&](int64_t value, const WalkDef& bound, const WalkDef& keep) {
        const Text t = numberText(value);
        if (static_cast<double>(t.size()) > s.walk(bound)) {
            trimmed = true;
            return whole(readNumber(lastOf(t, int32Of(s.walk(keep)))), -32768, 32767);
        }
        return value;
    };
    int64_t value = 0;
    if (length == s.walk(*r.whole)) {
        caseTaken = 1;
        value = whole(sum, -32768, 32767);
    } else if (length == s.walk(*r.endsLength)) {
        caseTaken = 2;
        value = whole(readNumber(firstOf(text, int32Of(s.walk(*r.endsHead)))) +
                          readNumber(lastOf(text, int32Of(s.walk(*r.endsTail)))),
                      -32768, 32767);
        value = trim(value, *r.endsBound, *r.endsKeep);
    } else {
        caseTaken = 3;
        const double head = readNumber(firstOf(text, int32Of(s.walk(*r.piecesHead))));
        const int64_t middleLength = r.middleLength ? int32Of(s.walk(*r.middleLength)) : 1;
        const double middle =
            readNumber(piece(text, int32Of(s.walk(*r.middleStart)), middleLength));
        const double tail = readNumber(lastOf(text, int32Of(s.walk(*r.piecesTail))));
        value = trim(whole(head + middle + tail, -32768, 32767), *r.piecesBound, *r.piecesKeep);
    }
    return static_cast<uint8_t>(whole(static_cast<double>(value), 0, 255));
}

ParamsOutcome paramsModel(Session& s, const Text& key, uint8_t byteA, uint8_t byteB) {
    ParamsOutcome o;
    o.byteA = byteA;
    o.byteB = byteB;
    try {
        const Text r = reversed(key);
        const Text forward =
            piece(key, int32Of(s.walk(kWalkForwardCutStart)),
                  int32Of(s.walk(kWalkForwardCutFactorA) * s.walk(kWalkForwardCutFactorB)));
        const Text backward =
            piece(r, int32Of(s.walk(kWalkReverseCutStart)), int32Of(s.walk(kWalkReverseCutLength)));
        const double forwardSum = sumRuns(s, forward, kWalkForwardStart, kWalkForwardSpan, o);
        const double reverseSum = sumRuns(s, backward, kWalkReverseStart, kWalkReverseSpan, o);
        o.negativeSumReduced = forwardSum < 0;
        o.byteA = reduce(s, forwardSum, kSetA, o.casesA, o.trimmed);
        o.negativeSumReduced |= reverseSum < 0;
        o.byteB = reduce(s, reverseSum, kSetB, o.casesB, o.trimmed);
        o.result = 0;
    } catch (const ModelFault&) {
    } catch (const RuntimeError&) { // a walk that cannot be read
    }
    return o;
}

// A key of digits; some keys repeat a run that reads as a negative number.
// A run that starts with a minus sign reads the digits after it as negative,
// but the run one further on reads the same digits as positive and the two
// cancel, unless that second run ends in a negative exponent: with runs of
// `span` characters, "-99e-9" reads "-99e-" (-99), "99e-9" (nearly 0), "9e-9"
// (nearly 0), "e-9" (0), "-9" and "9" (-9 and 9). Only a span of 4 or more
// can read such a run: `forwardSpan` and `reverseSpan` are the spans of the
// two windows when they can (0 when not); the reverse window reads the key
// from its end.
Text randomDigitKey(std::mt19937_64& rng, int forwardSpan, int reverseSpan) {
    const auto n = static_cast<int>(rng() % 120);
    const uint64_t kind = rng() % 6;
    const int span = kind == 4 ? forwardSpan : kind == 5 ? reverseSpan : 0;
    Text key;
    if (span >= 4) {
        // Mostly zeros, a few such runs of small numbers.
        while (key.size() < static_cast<size_t>(n)) {
            if (rng() % 8 != 0) {
                key += u'0';
                continue;
            }
            key += u'-';
            for (int i = 3; i < span; ++i) {
                key += static_cast<char16_t>(u'0' + (rng() % 3 != 0 ? 0 : rng() % 10));
            }
            key.append(u"e-9");
        }
        return kind == 5 ? reversed(key) : key;
    }
    for (int i = 0; i < n; ++i) {
        const uint64_t d = kind == 0 ? 9 : kind == 1 ? rng() % 2 : rng() % 10;
        key += static_cast<char16_t>(u'0' + d);
    }
    return key;
}

// Keys whose forward sum is -v for a v of every length the forward runs of
// `span` characters can read: one negative run (as above) among zeros, placed
// where the forward loop starts. A negative sum's text is one character longer
// than its digits, which decides the case of its reduction.
std::vector<Text> negativeForwardSumKeys(Session& s, int span) {
    const auto lead =
        static_cast<size_t>(s.walk(kWalkForwardCutStart) - 1 + s.walk(kWalkForwardStart) - 1);
    std::vector<Text> keys;
    int64_t v = 1;
    for (int digits = 1; digits <= span - 3; ++digits, v *= 10) {
        for (const int64_t value : {v, 2 * v + 1, 9 * v}) {
            Text run = numberText(value);
            run.insert(0, static_cast<size_t>(span - 3) - run.size(), u'0');
            keys.push_back(Text(lead, u'0') + u"-" + run + u"e-9000");
        }
    }
    return keys;
}

TEST(KeyParams, FollowsItsStepsOverOtherConstants) {
    int completed = 0;
    int sumOverflows = 0;
    int failedInA = 0; // the sums made, the first reduction fails: both bytes kept
    int failedInB = 0; // the new ParamByteA, the old ParamByteB
    int casesA[4] = {};
    int casesB[4] = {};
    int trims = 0;
    int negativeSums = 0;
    for (uint64_t seed = 1; seed <= 20000; ++seed) {
        auto s = randomTablesSession(seed);
        std::mt19937_64 rng(seed);
        // Most drawn constants fail every key alike (a loop start of many
        // digits); those get a key or two, the others many.
        const bool usable = testing::holdsWithoutRaising(*s, [](Session& t) {
            return t.walk(kWalkForwardCutStart) >= 1 && t.walk(kWalkReverseCutStart) >= 1 &&
                   t.walk(kWalkForwardStart) >= 1 && t.walk(kWalkForwardStart) <= 60 &&
                   t.walk(kWalkReverseStart) >= 1 && t.walk(kWalkReverseStart) <= 15;
        });
        // Constants whose runs can read a negative number get many keys too,
        // some of them built to read one.
        const auto spanOf = [&s](const WalkDef& cutStart, const WalkDef& start,
                                 const WalkDef& span) {
            int value = 0;
            testing::holdsWithoutRaising(*s, [&](Session& t) {
                const double w = t.walk(span);
                if (t.walk(cutStart) >= 1 && t.walk(start) >= 1 && t.walk(start) <= 60 && w >= 4 &&
                    w <= 12) {
                    value = static_cast<int>(w);
                }
                return true;
            });
            return value;
        };
        const int forwardSpan = spanOf(kWalkForwardCutStart, kWalkForwardStart, kWalkForwardSpan);
        const int reverseSpan = spanOf(kWalkReverseCutStart, kWalkReverseStart, kWalkReverseSpan);
        const bool negativeRuns = forwardSpan != 0 || reverseSpan != 0;
        std::vector<Text> keys;
        for (int k = 0; k < (usable || negativeRuns ? 40 : 1); ++k) {
            keys.push_back(randomDigitKey(rng, forwardSpan, reverseSpan));
        }
        if (forwardSpan != 0) {
            const auto more = negativeForwardSumKeys(*s, forwardSpan);
            keys.insert(keys.end(), more.begin(), more.end());
        }
        for (const Text& key : keys) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " key " << toUtf8(key));
            const auto oldA = static_cast<uint8_t>(rng() % 256);
            const auto oldB = static_cast<uint8_t>(rng() % 256);
            const ParamsOutcome m = paramsModel(*s, key, oldA, oldB);
            FakeUi ui;
            s->ParamByteA = oldA;
            s->ParamByteB = oldB;
            const Text before = key;
            ASSERT_EQ(KeyParams(*s, ui, key), m.result);
            ASSERT_EQ(s->ParamByteA, m.byteA);
            ASSERT_EQ(s->ParamByteB, m.byteB);
            ASSERT_EQ(ui.pumpCount(), m.rounds);
            ASSERT_EQ(key, before);
            completed += m.result == 0;
            sumOverflows += m.sumOverflow;
            failedInA += m.result == 1 && m.casesA != 0 && m.casesB == 0;
            failedInB += m.result == 1 && m.casesB != 0;
            ++casesA[m.casesA];
            ++casesB[m.casesB];
            trims += m.result == 0 && m.trimmed;
            negativeSums += m.negativeSumReduced;
        }
    }
    EXPECT_GT(completed, 100);
    EXPECT_GT(sumOverflows, 0);
    EXPECT_GT(failedInA, 0);
    EXPECT_GT(failedInB, 0);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_GT(casesA[c], 0) << c;
        EXPECT_GT(casesB[c], 0) << c;
    }
    EXPECT_GT(trims, 0);
    EXPECT_GT(negativeSums, 0);
}

} // namespace
} // namespace korimaru
