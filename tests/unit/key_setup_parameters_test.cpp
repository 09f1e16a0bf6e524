// The parameter phase of the key-code setup: the working text rebuilt from
// the last key pieces, the append ladders, SetupByteA, SetupByteB and
// SubstTableStart. Worked by hand with the committed constants, and against
// a literal model of the steps on many inputs. The walk selectors and
// KeyParams are the phase's neighbours: the model calls them as the phase
// does; the transposition rounds are replaced by one that records what it is
// given. Whole setups of a few key codes run against that model fed by a
// model of the first phase, whose called stages are its neighbours likewise.

#include "commands/KeyParameter.h"
#include "generated/KeySetupPlan.h"
#include "generated/WalkSelectorsPlan.h"
#include "key/KeyChecksum.h"
#include "key/KeyDigest.h"
#include "key/KeyNumbers.h"
#include "key/KeyParams.h"
#include "key/KeyPieces.h"
#include "key/KeySetupSteps.h"
#include "key/SetKeyCodeRelays.h"
#include "key/TwoDigitCodes.h"
#include "key/generated/KeySetupWalks.h"
#include "output/KeyTransposeComposite.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "transforms/SplitTwoStreamsRelay.h"
#include "transforms/digits/WalkDigitShift.h"
#include "transforms/fields/SplitTailField.h"
#include "transforms/numbers/CharNumberRelays.h"
#include "transforms/numbers/FormatCharNumbers.h"
#include "transforms/rounds/ShuffleRounds2.h"
#include "transforms/rounds/WalkTransposeArgs5.h"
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
    EXPECT_EQ(p.TableStartDigits, 3);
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
        // The characters at 1, 13 and 3 read "-01", -1, the test value: the
        // start is the first three digits of the length of the box text as
        // typed, blanks included (12), not of the key code (8).
        PhaseInput in = handWorkedInput();
        in.piece5 = u"";
        in.piecesB = u"-21";
        in.piece6 = u"45678901203456789";
        keysetup::Locals l = setUp(*s, in);
        ASSERT_TRUE(keysetup::parameterPhase(*s, ui, l, &recordingRounds));
        EXPECT_EQ(gRoundsText, u"-214567890120345"
                               u"97531"
                               u"6789"
                               u"74");
        EXPECT_EQ(s->SetupByteA, 75);
        EXPECT_EQ(s->SetupByteB, 41); // 5 + 6 + 7 + 8 + 9 + 0 + 1 + 2 + 0 + 3
        EXPECT_EQ(s->SubstTableStart, 12);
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

// ---- A literal model of the steps, over other constants ----

struct PhaseOutcome {
    std::optional<Text> work; // none: the phase raises
    uint8_t setupByteA = 0;
    uint8_t setupByteB = 0;
    int32_t tableStart = 0;
    int ladder = 0; // 1 A, 2 B
    int row = 0;    // 1-5, 0 when none matched
    bool tableStartFallback = false;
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
            o.tableStartFallback = true;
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
    if (rng() % 8 == 0 && in.piece6.size() >= 10) {
        // The working text begins "-d1" and holds a 0 at 13: with the
        // committed constants SubstTableStart reads -1, its test value.
        in.piece5.clear();
        in.piecesB = u"-" + randomText(rng, 1, 1, digits) + u"1";
        in.piece6[9] = u'0';
    }
    return in;
}

// Runs the phase and its model on `in`; counts what the model went through.
void expectTheModel(Session& s, const PhaseInput& in, std::array<int, 12>& seen, int& fallbacks) {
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
    fallbacks += m.tableStartFallback;
}

TEST(KeySetupParameters, FollowsItsStepsWithTheCommittedConstants) {
    auto s = testing::targetSession();
    std::mt19937_64 rng(3);
    std::array<int, 12> seen{};
    int fallbacks = 0;
    for (int k = 0; k < 400; ++k) {
        SCOPED_TRACE(k);
        expectTheModel(*s, randomInput(rng), seen, fallbacks);
    }
    EXPECT_GT(fallbacks, 0);
    // Every row of both ladders, and no row (remainder 5).
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GT(seen[i], 0) << i;
    }
}

// ---- Whole setups of a few key codes ----

// The real rounds, recording what they are given.
Text recordingRealRounds(Session& s, UiPort& ui, const Text& text, const Text& count) {
    gRoundsText = text;
    gRoundsCount = count;
    return KeyTransposeRounds(s, ui, text, count);
}

// A session as the command leaves it just before its key-code setup.
std::unique_ptr<Session> sessionBeforeTheSetup(const Text& key) {
    auto s = testing::startedSession(std::chrono::local_seconds{});
    FakeUi ui;
    s->KeyCode = key;
    digestPool(*s);
    digestKeyFive(*s, key);
    digestSplit(*s, ui);
    digestOffsetAndSlice(*s, key);
    s->KeyParameter = keyParameterOf(key);
    s->TailField.clear();
    return s;
}

Text lastOf(const Text& t, double n) {
    if (asInt32(n) < 0) {
        throw ModelFault{};
    }
    return right(t, static_cast<int64_t>(asInt32(n)));
}
Text firstOf(const Text& t, double n) {
    if (asInt32(n) < 0) {
        throw ModelFault{};
    }
    return left(t, static_cast<int64_t>(asInt32(n)));
}
// The text without its first n characters (more than it holds: an error).
Text withoutFirst(const Text& t, double n) {
    const double rest = static_cast<double>(t.size()) - asInt32(n);
    if (rest < 0) {
        throw ModelFault{};
    }
    return right(t, static_cast<int64_t>(rest));
}
void requireLength(const Text& t, double n) {
    if (static_cast<double>(t.size()) < n) {
        throw ModelFault{};
    }
}

// The setup's first phase written from its steps, over a session prepared by
// sessionBeforeTheSetup: the called stages (the key numbers, the checksum,
// the key pieces, the relays and the round transforms) are its neighbours and
// are called as the setup calls them; the order of the steps, the reversals,
// the length checks and the inline passes are worked here. What the second
// phase starts from, or none when a step fails.
std::optional<PhaseInput> firstPhaseModel(Session& s, UiPort& ui) {
    try {
        // The key text and the stages that read it.
        Text keyText = trimBlanks(s.KeyCode);
        const auto keyLength = static_cast<uint8_t>(asByte(static_cast<double>(keyText.size())));
        (void)RelayKeyNumberA(s, keyText);
        (void)RelayKeyNumberB(s, keyText);
        s.KeyChecksumValue = static_cast<int16_t>(
            checked(readNumber(RelayKeyChecksum(s, ui, keyText)), -32768, 32767));
        (void)KeyPiecesA(s, keyText);
        const Text piece1Char = firstCharOrBlank(s.KeyPiece1);
        const Text piece2Char = firstCharOrBlank(s.KeyPiece2);
        requireLength(keyText, 5);
        keyText = RelaySplitTwoStreams(s, ui, keyText);
        double term = asInt32(s.walk(kWalkSetupTermStart));
        const uint8_t saved = s.RoundBias;
        s.RoundBias = static_cast<uint8_t>(asByte(s.walk(kWalkSetupRoundBias)));

        // The working text: numbers, shuffled, formatted, shifted, split.
        Text work = RelayCharsToNumbers(s, ui, keyText);
        work = ShuffleRounds2(s, ui, reversed(work), saved);
        work = RelayFormatCharNumbers(s, ui, reversed(work));
        work = reversed(work);
        requireLength(work, 8);
        work = RelayWalkDigitShift(s, ui, work);
        work = RelaySplitTwoStreams(s, ui, reversed(work));
        term = asInt32(term + s.walk(kWalkSetupTermStep));
        work = reversed(work);
        Text scratch = RelayTwoDigitCodes(s, ui, work);

        // The codes switch and the mixing step (every read sees the text
        // from before the step).
        if (s.walk(kWalkSetupCodesSwitch) < term) {
            work = scratch;
        }
        {
            const Text w = work;
            double mixFactor = 0;
            double headNum = 0;
            double tailNum = 0;
            if (s.walk(kWalkMixThreshold) < readNumber(lastOf(w, s.walk(kWalkMixTailLength)))) {
                if (s.walk(kWalkMixFactorSwitch) < term) {
                    mixFactor = asInt32(readNumber(lastOf(w, s.walk(kWalkMixFactorTail))));
                }
                scratch = firstOf(w, s.walk(kWalkMixHead1));
                headNum = asInt32(readNumber(scratch));
                keyText = withoutFirst(w, s.walk(kWalkMixDrop1));
                tailNum = readNumber(lastOf(w, s.walk(kWalkMixTail1)));
            } else {
                mixFactor = asInt32(s.walk(kWalkMixFactor2));
                if (s.walk(kWalkMixHeadSwitch) < term) {
                    scratch = left(w, 4);
                }
                headNum = asInt32(readNumber(scratch));
                keyText = withoutFirst(w, s.walk(kWalkMixDrop2));
                tailNum = readNumber(lastOf(w, s.walk(kWalkMixTail2)));
            }
            work = numberText(asInt32(headNum * mixFactor) + tailNum) + keyText;
        }

        // The tail switch, the chunk pass and the take-over switch.
        term = asInt32(s.walk(kWalkSetupTailTerm));
        if (s.walk(kWalkSetupTailSwitch) == term) {
            work = SplitTailField(s, work, static_cast<int32_t>(term));
        }
        term = asInt32(term + s.walk(kWalkSetupTermStep2));
        scratch.clear();
        const auto n = static_cast<double>(work.size());
        const double step = asInt32(s.walk(kWalkChunkStep));
        for (double i = asInt32(s.walk(kWalkChunkFirst)); step >= 0 ? i <= n : i >= n; i += step) {
            keyText = run(work, i, s.walk(kWalkChunkLength));
            keyText = numberText(s.walk(kWalkChunkPrefix)) + keyText;
            keyText = formatNumber(s.walk(kWalkChunkFactor) * readNumber(keyText),
                                   s.walkText(kWalkChunkPattern));
            scratch += keyText;
        }
        scratch += s.TailField;
        if (s.walk(kWalkSetupTakeOverSwitch) < term) {
            work = scratch;
        }

        // The shuffle block: move rounds and a cell pass, outer round by
        // outer round.
        term = asInt32(s.walk(kWalkSetupShuffleTerm));
        const double outerBound = asInt32(s.walk(kWalkShuffleOuterBound) + saved + term);
        for (double p = asInt32(s.walk(kWalkShuffleOuterFirst)); p <= outerBound; ++p) {
            const double moves = asInt32(static_cast<double>(work.size()) + s.RoundBias + term);
            for (double j = asInt32(s.walk(kWalkMoveFirst)); j <= moves; ++j) {
                work = withoutFirst(work, s.walk(kWalkMoveDrop1)) +
                       reversed(firstOf(work, s.walk(kWalkMoveHead1)));
                if (s.walk(kWalkSetupRotationSwitch) == term) {
                    work = withoutFirst(work, s.walk(kWalkMoveDrop2)) +
                           firstOf(work, s.walk(kWalkMoveHead2Walk) + term);
                }
                work = withoutFirst(work, s.walk(kWalkMoveDrop3Walk) + term) +
                       reversed(firstOf(work, s.walk(kWalkMoveHead3)));
            }
            scratch.clear();
            const auto cells = static_cast<double>(work.size());
            for (double j = asInt32(s.walk(kWalkCellFirst)); j <= cells; ++j) {
                const double value = readNumber(run(work, j, s.walk(kWalkCellLength)));
                scratch += s.walk(kWalkCellThreshold) > value
                               ? numberText(value + s.walk(kWalkCellOffset))
                               : numberText(s.walk(kWalkCellOther));
            }
            work = scratch;
        }

        // Transposed between two reversals, checked, and the head-and-tail
        // sum put in front for KeyPiecesB.
        work = reversed(work);
        work = WalkTransposeArgs5(s, ui, work, saved, static_cast<int32_t>(term));
        work = reversed(work);
        requireLength(work, 5);
        requireLength(work, s.walk(kWalkSetupMinLength1));
        requireLength(work + reversed(work), s.walk(kWalkSetupMinLength2));
        const double head = readNumber(firstOf(work, s.walk(kWalkHeadSumLength)));
        const double tail = readNumber(lastOf(work, s.walk(kWalkTailSumLength)));
        const Text piecesB = RelayKeyPiecesB(s, numberText(head + tail) + work);

        return PhaseInput{s.KeyPiece5, piecesB,    s.KeyPiece6, s.KeyPiece3, s.KeyPiece4, s.KeyFive,
                          piece1Char,  piece2Char, keyLength,   keyText,     s.KeyCode,   saved};
    } catch (const ModelFault&) {
    } catch (const RuntimeError&) {
    }
    return std::nullopt;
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

// A whole setup against the values worked by hand for its first stages, and
// against the two phases' models for the working text the rounds get and the
// bytes of the parameter phase.
void expectTheSetupsModel(const Text& key, const SetupCase* worked) {
    SCOPED_TRACE(toUtf8(key));
    auto model = sessionBeforeTheSetup(key);
    FakeUi modelUi;
    const std::optional<PhaseInput> in = firstPhaseModel(*model, modelUi);
    ASSERT_TRUE(in.has_value());
    const PhaseOutcome m = phaseModel(*model, modelUi, *in);
    ASSERT_TRUE(m.work.has_value());

    auto s = sessionBeforeTheSetup(key);
    FakeUi ui;
    gRoundsText.clear();
    RelaySetKeyCodeEnc(*s, ui, &recordingRealRounds);
    ASSERT_FALSE(s->AbortOrError);
    if (worked) {
        EXPECT_EQ(s->NumberByteA, worked->numberByteA);
        EXPECT_EQ(s->NumberByteB, worked->numberByteB);
        EXPECT_EQ(s->KeyChecksumValue, worked->checksum);
        EXPECT_EQ(s->KeyPiece1, worked->piece1);
        EXPECT_EQ(s->KeyPiece2, worked->piece2);
        EXPECT_EQ(s->KeyPiece3, worked->piece3);
        EXPECT_EQ(s->KeyPiece4, worked->piece4);
        EXPECT_EQ(s->RoundBias, worked->roundBias);
    }
    EXPECT_EQ(s->KeyPiece5, in->piece5);
    EXPECT_EQ(s->KeyPiece6, in->piece6);
    EXPECT_EQ(s->TailField, model->TailField);
    EXPECT_EQ(gRoundsText, *m.work);
    EXPECT_EQ(gRoundsCount, numberText(trimBlanks(key).size() - 1));
    EXPECT_EQ(s->SetupByteA, m.setupByteA);
    EXPECT_EQ(s->SetupByteB, m.setupByteB);
    EXPECT_EQ(s->SubstTableStart, m.tableStart);
    EXPECT_EQ(s->RoundBias, in->savedRoundBias);
}

TEST(KeySetupParameters, WholeSetupsOfAFewKeyCodes) {
    for (const auto& c : kSetupCases) {
        expectTheSetupsModel(c.key, &c);
    }
    for (const Text key : {u"korimaru key code 25", u"\x6F22\x5B57\x306E\x9375 x",
                           u" 0123456789012345678901234567890123456 "}) {
        expectTheSetupsModel(key, nullptr);
    }
}

} // namespace
} // namespace korimaru
