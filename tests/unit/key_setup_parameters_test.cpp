// The parameter phase of the key-code setup: the working text rebuilt from
// the last key pieces, the append ladders, SetupByteA, SetupByteB and
// SubstTableStart. Worked by hand with the committed constants, and against
// a literal model of the steps on many inputs. The walk selectors and
// KeyParams are the phase's neighbours: the model calls them as the phase
// does; the transposition rounds are replaced by one that records what it is
// given.

#include "commands/KeyParameter.h"
#include "generated/KeySetupPlan.h"
#include "generated/WalkSelectorsPlan.h"
#include "key/KeyDigest.h"
#include "key/KeyParams.h"
#include "key/KeySetupSteps.h"
#include "key/SetKeyCodeRelays.h"
#include "key/generated/KeySetupWalks.h"
#include "output/KeyTransposeComposite.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "transforms/selectors/WalkSelectors.h"
#include "unit/RaisedKind.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::raisedKind;

// What the transposition rounds were given, and what they return.
Text gRoundsText;
Text gRoundsCount;
Text recordingRounds(Session&, UiPort&, const Text& text, const Text& count) {
    gRoundsText = text;
    gRoundsCount = count;
    return text + u"|";
}

// What the first phase hands over.
struct PhaseInput {
    Text piece5, piecesB, piece6; // the side text's parts
    Text piece3, piece4;          // read by the picks
    Text keyFive;
    Text piece1Char, piece2Char;
    uint8_t keyLength;
    Text keyText; // only its length counts
    Text keyCode; // the untrimmed box text: only its length counts
    uint8_t savedRoundBias;
};

keysetup::Locals setUp(Session& s, const PhaseInput& in) {
    s.KeyPiece3 = in.piece3;
    s.KeyPiece4 = in.piece4;
    s.KeyPiece5 = in.piece5;
    s.KeyPiece6 = in.piece6;
    s.KeyFive = in.keyFive;
    s.KeyCode = in.keyCode;
    s.RoundBias = 222;
    keysetup::Locals l;
    l.PiecesBResult = in.piecesB;
    l.Piece1Char = in.piece1Char;
    l.Piece2Char = in.piece2Char;
    l.KeyLength = in.keyLength;
    l.KeyText = in.keyText;
    l.SavedRoundBias = in.savedRoundBias;
    return l;
}

// ---- With the committed constants, worked by hand ----

TEST(KeySetupParameters, TheConstantsTheHandWorkedValuesUse) {
    const auto& p = KeySetupPlan;
    EXPECT_EQ(WalkSelectorsPlan.InsertMarkerCount, 4); // KeyFive after four characters
    EXPECT_EQ(WalkSelectorsPlan.LengthModDivisor, 6);
    // An even key length takes ladder A, an odd one ladder B.
    EXPECT_EQ(p.LadderDivisor, 2);
    EXPECT_EQ(p.LadderTarget, 1);
    EXPECT_EQ(p.LadderRowA4, 1); // a remainder 1: Piece1Char, Piece2Char
    EXPECT_EQ(p.LadderRowB4, 1); // a remainder 1: Piece2Char, Piece1Char
    for (const int32_t row : {p.LadderRowA1, p.LadderRowA2, p.LadderRowA3, p.LadderRowB1,
                              p.LadderRowB2, p.LadderRowB3}) {
        EXPECT_NE(row, 1);
    }
    // SetupByteA: the two characters at 18, else 17; SetupByteB: the ten
    // digits from 5, never 99; SubstTableStart: the characters at 1, 13, 3.
    EXPECT_EQ(p.SetupBytePos, 18);
    EXPECT_EQ(p.SetupByteFallback, 17);
    EXPECT_EQ(p.DigitWindowPos, 5);
    EXPECT_EQ(p.DigitSumFirst, 1);
    EXPECT_EQ(p.DigitSumRun, 1);
    EXPECT_EQ(p.DigitSumTest, 99);
    EXPECT_EQ(p.TableStartPos1, 1);
    EXPECT_EQ(p.TableStartPos2, 13);
    EXPECT_EQ(p.TableStartPos3, 3);
    EXPECT_EQ(p.TableStartRun, 1);
    EXPECT_EQ(p.TableStartTest, -1);
}

// The side text "123456" "789" "01234567890123456" reversed, KeyFive put in
// after four characters, reversed back: the 22 first characters, KeyFive
// reversed, the last four: 31 characters, remainder 1 of 6.
PhaseInput handWorkedInput() {
    return {u"123456", u"789", u"01234567890123456", u"50505", u"60606", u"13579", u"7", u"4",
            8,         u"abc", u"  key code  ",      42};
}

TEST(KeySetupParameters, HandWorkedValues) {
    auto s = testing::targetSession();
    FakeUi ui;
    const Text work = u"1234567890123456789012"
                      u"97531"
                      u"3456";
    {
        // An even key length: ladder A, row 4.
        keysetup::Locals l = setUp(*s, handWorkedInput());
        ASSERT_TRUE(keysetup::parameterPhase(*s, ui, l, &recordingRounds));
        EXPECT_EQ(gRoundsText, work + u"74");
        EXPECT_EQ(gRoundsCount, u"7");
        EXPECT_EQ(s->DerivedKey, work + u"74|");
        EXPECT_EQ(s->RoundBias, 42);
        EXPECT_EQ(s->SetupByteA, 89); // "89" at 18
        EXPECT_EQ(s->SetupByteB, 45); // 5 + 6 + 7 + 8 + 9 + 0 + 1 + 2 + 3 + 4
        EXPECT_EQ(s->SubstTableStart, 133);
    }
    {
        // An odd key length: ladder B, row 4.
        PhaseInput in = handWorkedInput();
        in.keyLength = 9;
        keysetup::Locals l = setUp(*s, in);
        ASSERT_TRUE(keysetup::parameterPhase(*s, ui, l, &recordingRounds));
        EXPECT_EQ(gRoundsText, work + u"47");
        EXPECT_EQ(gRoundsCount, u"8");
    }
    {
        // "00" at 18: the fallback 17; blanks in the side text are dropped.
        PhaseInput in = handWorkedInput();
        in.piece6 = u"01234567 00 3456789 ";
        in.piece1Char = u"";
        keysetup::Locals l = setUp(*s, in);
        ASSERT_TRUE(keysetup::parameterPhase(*s, ui, l, &recordingRounds));
        EXPECT_EQ(s->SetupByteA, 17);
        EXPECT_EQ(gRoundsText, u"12345678901234567003456"
                               u"97531"
                               u"789"
                               u" 4"); // an empty piece appends a blank
    }
    {
        // "-3" at 18 is no byte: the setup fails.
        PhaseInput in = handWorkedInput();
        in.piece6 = u"01234567-33456789";
        keysetup::Locals l = setUp(*s, in);
        EXPECT_EQ(raisedKind([&] { keysetup::parameterPhase(*s, ui, l, &recordingRounds); }),
                  ErrorKind::Overflow);
    }
}

// ---- Whole setups of a few key codes ----

// The real rounds, recording what they are given.
Text recordingRealRounds(Session& s, UiPort& ui, const Text& text, const Text& count) {
    gRoundsText = text;
    gRoundsCount = count;
    return KeyTransposeRounds(s, ui, text, count);
}

struct SetupCase {
    Text key;
    uint8_t numberByteA, numberByteB;
    int16_t checksum; // with the length
    Text piece1, piece2, piece3, piece4;
    uint8_t roundBias;
};

// The values of the key numbers, the checksum and KeyPiecesA as worked in
// key_numbers_test.cpp and key_pieces_test.cpp, on the trimmed key code.
const SetupCase kSetupCases[] = {
    {u"abcdefg", 1, 10, 18, u"8", u"1", u"51155", u"27894", 39},
    {u"  abcdefg ", 1, 10, 18, u"8", u"1", u"51155", u"27894", 39},
    // U+FF71..U+FF77: A's second sum 99821 has five digits, B's is 47931;
    // the checksum adds 14 six times and 15 for U+FF77
    {u"\xFF71\xFF72\xFF73\xFF74\xFF75\xFF76\xFF77", 0, 9, 3 + 6 * 14 + 15 + 7, u"2", u"9", u"57845",
     u"23694", 30},
};

TEST(KeySetupParameters, WholeSetupsOfAFewKeyCodes) {
    for (const auto& c : kSetupCases) {
        SCOPED_TRACE(toUtf8(c.key));
        auto s = testing::startedSession(std::chrono::local_seconds{});
        FakeUi ui;
        s->KeyCode = c.key;
        digestPool(*s);
        digestKeyFive(*s, c.key);
        digestSplit(*s, ui);
        digestOffsetAndSlice(*s, c.key);
        s->KeyParameter = keyParameterOf(c.key);
        gRoundsText.clear();
        RelaySetKeyCodeEnc(*s, ui, &recordingRealRounds);
        ASSERT_FALSE(s->AbortOrError);
        EXPECT_EQ(s->NumberByteA, c.numberByteA);
        EXPECT_EQ(s->NumberByteB, c.numberByteB);
        EXPECT_EQ(s->KeyChecksumValue, c.checksum);
        EXPECT_EQ(s->KeyPiece1, c.piece1);
        EXPECT_EQ(s->KeyPiece2, c.piece2);
        EXPECT_EQ(s->KeyPiece3, c.piece3);
        EXPECT_EQ(s->KeyPiece4, c.piece4);
        EXPECT_EQ(s->RoundBias, c.roundBias);
        // The parameter phase's bytes from the working text the rounds got.
        const Text& w = gRoundsText;
        ASSERT_GE(w.size(), 19u);
        EXPECT_EQ(gRoundsCount, numberText(trimBlanks(c.key).size() - 1));
        const auto byteA = static_cast<uint8_t>(readNumber(mid(w, 18, 2)));
        EXPECT_EQ(s->SetupByteA, byteA == 0 ? 17 : byteA);
        int digitSum = 0;
        for (size_t i = 4; i < 14; ++i) {
            digitSum += w[i] - u'0';
        }
        EXPECT_EQ(s->SetupByteB, digitSum);
        EXPECT_EQ(s->SubstTableStart, readNumber(Text{w[0], w[12], w[2]}));
    }
}

// ---- A literal model of the steps, over other constants ----

struct PhaseOutcome {
    std::optional<Text> work; // none: the phase raises
    uint8_t setupByteA = 0;
    uint8_t setupByteB = 0;
    int32_t tableStart = 0;
    int ladder = 0; // 1 A, 2 B
    int row = 0;    // 1-5, 0 when none matched
};

struct ModelFault {};

double checked(double v, double lo, double hi) {
    const double r = roundHalfEven(v);
    if (r < lo || r > hi) {
        throw ModelFault{};
    }
    return r;
}
double asByte(double v) {
    return checked(v, 0, 255);
}
double asInt32(double v) {
    return checked(v, -2147483648.0, 2147483647.0);
}
Text run(const Text& t, double pos, double length) {
    if (asInt32(pos) < 1 || asInt32(length) < 0) {
        throw ModelFault{};
    }
    return mid(t, static_cast<int64_t>(asInt32(pos)), static_cast<int64_t>(asInt32(length)));
}
Text firstCharOrBlank(const Text& t) {
    return t.empty() ? Text(u" ") : t.substr(0, 1);
}

// The ladders' rows: their walks and what each appends (1: Piece1Char,
// 2: Piece2Char, A: PickA, B: PickB).
struct Row {
    const WalkDef& value;
    const char* appends;
};
const std::array<Row, 5> kLadderA = {{{kWalkLadderRowA1, ""},
                                      {kWalkLadderRowA2, "12AB"},
                                      {kWalkLadderRowA3, "12A"},
                                      {kWalkLadderRowA4, "12"},
                                      {kWalkLadderRowA5, "1"}}};
const std::array<Row, 5> kLadderB = {{{kWalkLadderRowB1, ""},
                                      {kWalkLadderRowB2, "AB12"},
                                      {kWalkLadderRowB3, "2A1"},
                                      {kWalkLadderRowB4, "21"},
                                      {kWalkLadderRowB5, "B"}}};

PhaseOutcome phaseModel(Session& s, UiPort& ui, const PhaseInput& in) {
    PhaseOutcome o;
    setUp(s, in); // the shared texts the neighbours read
    try {
        Text side = reversed(in.piece5 + in.piecesB + in.piece6);
        if (side.size() < 3) {
            throw ModelFault{};
        }
        side = removeAll(PipeInsertMarker(s, ui, side), u" ");
        Text work = reversed(side);
        const uint8_t remainder = PipeLengthMod(s, ui, work);
        const Text pickA = firstCharOrBlank(PipePickFromEnd(s, ui, s.KeyPiece3));
        const Text pickB = firstCharOrBlank(PipePickFromEndAbs(s, ui, s.KeyPiece4));
        const double m = asInt32(s.walk(kWalkLadderDivisor));
        if (m == 0) {
            throw ModelFault{};
        }
        const double r = in.keyLength % static_cast<int32_t>(m);
        o.ladder = s.walk(kWalkLadderTarget) != r ? 1 : 2;
        const auto& ladder = o.ladder == 1 ? kLadderA : kLadderB;
        for (int row = 1; row <= 5; ++row) {
            const Row& rowDef = ladder[static_cast<size_t>(row - 1)];
            if (asByte(s.walk(rowDef.value)) == remainder) {
                o.row = row;
                for (const char* p = rowDef.appends; *p; ++p) {
                    work += *p == '1'   ? firstCharOrBlank(in.piece1Char)
                            : *p == '2' ? firstCharOrBlank(in.piece2Char)
                            : *p == 'A' ? pickA
                                        : pickB;
                }
                break;
            }
        }
        o.setupByteA =
            static_cast<uint8_t>(asByte(readNumber(run(work, s.walk(kWalkSetupBytePos), 2))));
        if (o.setupByteA == 0) {
            o.setupByteA = static_cast<uint8_t>(asByte(s.walk(kWalkSetupByteFallback)));
        }
        const Text window = run(work, s.walk(kWalkDigitWindowPos), 10);
        double sum = 0;
        for (double i = asInt32(s.walk(kWalkDigitSumFirst)); i <= 10; ++i) {
            sum = asByte(sum +
                         readNumber(firstCharOrBlank(run(window, i, s.walk(kWalkDigitSumRun)))));
        }
        if (s.walk(kWalkDigitSumTest) == sum) {
            sum = asByte(static_cast<double>(in.keyText.size()));
        }
        o.setupByteB = static_cast<uint8_t>(sum);
        if (KeyParams(s, ui, work) != 0) {
            throw ModelFault{};
        }
        double start = asInt32(
            readNumber(run(work, s.walk(kWalkTableStartPos1), s.walk(kWalkTableStartRun1)) +
                       run(work, s.walk(kWalkTableStartPos2), s.walk(kWalkTableStartRun2)) +
                       run(work, s.walk(kWalkTableStartPos3), s.walk(kWalkTableStartRun3))));
        if (s.walk(kWalkTableStartTest) == start) {
            const Text digits = left(numberText(static_cast<int64_t>(in.keyCode.size())),
                                     static_cast<int64_t>(asInt32(s.walk(kWalkTableStartDigits))));
            if (digits.empty()) {
                throw ModelFault{};
            }
            start = readNumber(digits);
        }
        o.tableStart = static_cast<int32_t>(start);
        if (work.size() < 2) {
            throw ModelFault{};
        }
        o.work = work;
    } catch (const ModelFault&) {
    } catch (const RuntimeError&) {
    }
    return o;
}

Text randomText(std::mt19937_64& rng, int lo, int hi, const Text& pool) {
    const int n = lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1));
    Text t;
    for (int i = 0; i < n; ++i) {
        t += pool[rng() % pool.size()];
    }
    return t;
}

PhaseInput randomInput(std::mt19937_64& rng) {
    const Text digits = u"0123456789";
    const Text mostlyDigits = u"01234567890123456789 -";
    PhaseInput in;
    in.piece5 = randomText(rng, 0, 8, digits);
    in.piecesB = (rng() % 3 == 0 ? u"-" : u"") + randomText(rng, 1, 6, digits);
    in.piece6 = randomText(rng, 5, 60, rng() % 4 == 0 ? mostlyDigits : digits);
    in.piece3 = randomText(rng, 5, 6, digits);
    in.piece4 = randomText(rng, 5, 6, digits);
    in.keyFive = randomText(rng, 5, 5, digits);
    in.piece1Char = randomText(rng, 0, 1, digits);
    in.piece2Char = randomText(rng, 0, 1, digits);
    in.keyLength = static_cast<uint8_t>(5 + rng() % 34);
    in.keyText = randomText(rng, 0, 12, digits);
    in.keyCode = randomText(rng, 5, 40, u"ab ");
    in.savedRoundBias = static_cast<uint8_t>(rng() % 91);
    return in;
}

// Runs the phase and its model on `in`; counts what the model went through.
void expectTheModel(Session& s, const PhaseInput& in, std::array<int, 12>& seen) {
    FakeUi modelUi;
    const PhaseOutcome m = phaseModel(s, modelUi, in);
    FakeUi ui;
    keysetup::Locals l = setUp(s, in);
    gRoundsText = u"none";
    if (!m.work) {
        EXPECT_THROW(keysetup::parameterPhase(s, ui, l, &recordingRounds), RuntimeError);
        return;
    }
    ASSERT_TRUE(keysetup::parameterPhase(s, ui, l, &recordingRounds));
    ASSERT_EQ(gRoundsText, *m.work);
    ASSERT_EQ(gRoundsCount, numberText(in.keyLength - 1));
    ASSERT_EQ(s.RoundBias, in.savedRoundBias);
    ASSERT_EQ(s.SetupByteA, m.setupByteA);
    ASSERT_EQ(s.SetupByteB, m.setupByteB);
    ASSERT_EQ(s.SubstTableStart, m.tableStart);
    ++seen[static_cast<size_t>((m.ladder - 1) * 6 + m.row)];
}

TEST(KeySetupParameters, FollowsItsStepsWithTheCommittedConstants) {
    auto s = testing::targetSession();
    std::mt19937_64 rng(3);
    std::array<int, 12> seen{};
    for (int k = 0; k < 400; ++k) {
        SCOPED_TRACE(k);
        expectTheModel(*s, randomInput(rng), seen);
    }
    // Every row of both ladders, and no row (remainder 5).
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], 0) << i;
    }
}

} // namespace
} // namespace korimaru
