// The pass drivers and the substitution dispatch:
//   - DecryptPasses undoes EncryptPasses for 10,000 random key setups (key
//     codes of every kind, every key parameter over its range, every strength
//     letter) on random texts of CipherAlphabet and digits;
//   - the rounds apply the tables the schedule names, in order;
//   - the dispatch passes every number outside 1-999 by and pumps as it must;
//   - the byte and 16-bit sums raise where the widths say, and only there;
//   - a stop leaves with the empty text, never through an error.

#include "cipher/passes/PassDriverRelays.h"
#include "cipher/passes/PassDrivers.h"
#include "cipher/passes/SubstDispatch.h"
#include "codes/generated/CipherAlphabet.h"
#include "generated/PassDriversPlan.h"
#include "runtime/NoWindowUi.h"
#include "runtime/RuntimeError.h"
#include "substitution/SubstitutionTables.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "unit/RaisedKind.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::raisedKind;
using testing::targetSession;

const PassDriversPlanValues& plan = PassDriversPlan;

const Text kKeyKinds = u" !~Az09鍵漢字ぁんァヶｱﾟＡ\u3000ー、。「」"
                       u"abcdefghijklmnopqrstuvwxyzABCDEFGH";
const Text kStrengthLetters = u"IkZq";

int uniform(std::mt19937_64& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A key setup drawn over the ranges the key-code setup gives its parameters:
// NumberByteA any byte, NumberByteB 0-18, SetupByteA 0-99, SetupByteB and
// KeyOffset + RoundBias up to what keeps their byte sums with SetupByteA
// within 255, ParamByteA and ParamByteB any byte each, SubstTableStart
// anywhere the 16-bit threshold allows (mostly near the tables).
struct KeySetup {
    Text key;
    uint8_t numberA, numberB, setupA, setupB, keyOffset, roundBias, paramA, paramB;
    int32_t tableStart;

    static KeySetup draw(std::mt19937_64& rng) {
        KeySetup k{};
        const int length = uniform(rng, 7, 38);
        for (int i = 0; i < length; ++i) {
            k.key += uniform(rng, 0, 3) == 0
                         ? static_cast<char16_t>(uniform(rng, 0x20, 0xFFFD))
                         : kKeyKinds[static_cast<size_t>(
                               uniform(rng, 0, static_cast<int>(kKeyKinds.size()) - 1))];
        }
        k.numberA = static_cast<uint8_t>(uniform(rng, 0, 255));
        k.numberB = static_cast<uint8_t>(uniform(rng, 0, 18));
        k.setupA = static_cast<uint8_t>(uniform(rng, 0, 99));
        k.setupB = static_cast<uint8_t>(uniform(rng, 0, 255 - k.setupA));
        k.keyOffset = static_cast<uint8_t>(uniform(rng, 1, 255 - k.setupA));
        k.roundBias = static_cast<uint8_t>(uniform(rng, 0, 255 - k.setupA - k.keyOffset));
        k.paramA = static_cast<uint8_t>(uniform(rng, 0, 255));
        k.paramB = static_cast<uint8_t>(uniform(rng, 0, 255));
        k.tableStart =
            uniform(rng, 0, 9) < 7 ? uniform(rng, -600, 1600) : uniform(rng, -32768, 31009);
        return k;
    }

    void applyTo(Session& s) const {
        s.KeyCode = key;
        s.NumberByteA = numberA;
        s.NumberByteB = numberB;
        s.SetupByteA = setupA;
        s.SetupByteB = setupB;
        s.KeyOffset = keyOffset;
        s.RoundBias = roundBias;
        s.ParamByteA = paramA;
        s.ParamByteB = paramB;
        s.SubstTableStart = tableStart;
    }

    std::string describe() const {
        std::ostringstream out;
        out << "key of " << key.size() << ", NumberByteA " << int(numberA) << ", NumberByteB "
            << int(numberB) << ", SetupByteA " << int(setupA) << ", SetupByteB " << int(setupB)
            << ", KeyOffset " << int(keyOffset) << ", RoundBias " << int(roundBias)
            << ", ParamByteA " << int(paramA) << ", ParamByteB " << int(paramB)
            << ", SubstTableStart " << tableStart;
        return out.str();
    }
};

// The strength letter, then characters of CipherAlphabet and digits (what the
// encrypt core leaves), at least as long as the longest rotation.
Text passInput(std::mt19937_64& rng, int length) {
    Text t(1, kStrengthLetters[static_cast<size_t>(uniform(rng, 0, 3))]);
    while (len(t) < length) {
        t += uniform(rng, 0, 3) == 0
                 ? static_cast<char16_t>(u'0' + uniform(rng, 0, 9))
                 : CipherAlphabet[static_cast<size_t>(uniform(rng, 0, CipherAlphabetSize - 1))];
    }
    return t;
}

std::unique_ptr<Session> sessionWith(const KeySetup& k) {
    auto s = targetSession();
    k.applyTo(*s);
    return s;
}

TEST(PassDrivers, DecryptUndoesEncryptForRandomKeySetups) {
    std::mt19937_64 rng(0x7061737365730001ull);
    NoWindowUi ui;
    for (int n = 0; n < 10000; ++n) {
        const KeySetup k = KeySetup::draw(rng);
        const Text text = passInput(rng, uniform(rng, 0, 9) == 0 ? uniform(rng, 500, 1100)
                                                                 : uniform(rng, 34, 260));
        auto s = sessionWith(k);
        const Text cipher = EncryptPasses(*s, ui, text);
        ASSERT_EQ(cipher.size(), text.size()) << k.describe();
        auto t = sessionWith(k);
        ASSERT_EQ(DecryptPasses(*t, ui, cipher), text) << "setup " << n << ": " << k.describe();
    }
}

TEST(PassDrivers, TheLargestParametersStillRoundTrip) {
    // ParamByteA + ParamByteB = 510: A is only ever added (in 32 bits).
    KeySetup k{Text(38, u'鍵'), 255, 18, 99, 156, 1, 155, 255, 255, 300};
    std::mt19937_64 rng(3);
    const Text text = passInput(rng, 1000);
    NoWindowUi ui;
    auto s = sessionWith(k);
    const Text cipher = EncryptPasses(*s, ui, text);
    auto t = sessionWith(k);
    EXPECT_EQ(DecryptPasses(*t, ui, cipher), text);
}

// The numbers of the encrypt rounds, as the schedule gives them.
std::vector<int32_t> scheduledNumbers(const Session& s, int32_t keyDigits) {
    const int32_t a = s.ParamByteA + s.ParamByteB;
    const int32_t b = s.KeyOffset + s.RoundBias + s.SetupByteA;
    std::vector<int32_t> numbers;
    int32_t no = s.SubstTableStart;
    for (int32_t i = plan.PassFirstRound; i <= plan.PassLastRound; ++i) {
        if (i == plan.PassHoldRound) {
        } else if (i == plan.PassMoveRoundA) {
            no += a;
        } else if (i == plan.PassMoveRoundL) {
            no += keyDigits;
        } else if (i == plan.PassMoveRoundB) {
            no += b;
        } else if (i == plan.PassMoveRoundC) {
            no += s.SetupByteB;
        }
        numbers.push_back(no);
    }
    return numbers;
}

TEST(PassDrivers, TheRoundsApplyTheScheduledTablesInOrder) {
    std::mt19937_64 rng(5);
    NoWindowUi ui;
    for (int32_t start : {1, 100, 420, 995, -80}) {
        KeySetup k = KeySetup::draw(rng);
        k.tableStart = start;
        const Text text = passInput(rng, 120);
        // With every number above 999 no round changes the text: what the
        // rounds start from.
        KeySetup none = k;
        none.tableStart = 2000;
        auto base = sessionWith(none);
        Text expected = EncryptPasses(*base, ui, text);

        auto s = sessionWith(k);
        const Text got = EncryptPasses(*s, ui, text);
        const int32_t keyDigits = len(RelayKeyDigitString(*s, ui, k.key));
        const std::vector<int32_t> numbers = scheduledNumbers(*s, keyDigits);
        for (int32_t no : numbers) {
            if (no >= 1 && no <= 999) {
                expected = SubstForward(ui, no, expected);
            }
        }
        EXPECT_EQ(got, expected) << k.describe();
        EXPECT_EQ(s->SubstTableNo, numbers.back());

        // The decrypt side ends on the start number (its last replay).
        auto t = sessionWith(k);
        EXPECT_EQ(DecryptPasses(*t, ui, got), text);
        EXPECT_EQ(t->SubstTableNo, start);
    }
}

TEST(SubstDispatch, NumbersOutsideTheTablesPassTheTextBy) {
    const Text text = Text(CipherAlphabet) + u"0123 漢字\r\n";
    for (int32_t no :
         {0, -1, 1000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        auto s = targetSession();
        s->SubstTableNo = no;
        FakeUi ui;
        EXPECT_EQ(ApplySubst(*s, ui, text), text) << no;
        EXPECT_EQ(ui.pumpCount(), 1u) << "ApplySubst pumps once, whatever the number";
        EXPECT_EQ(ApplySubstInverse(*s, ui, text), text) << no;
        EXPECT_EQ(ui.pumpCount(), 1u) << "ApplySubstInverse has no pump of its own";
        EXPECT_EQ(s->SubstTableNo, no);
    }
}

TEST(SubstDispatch, NumberKReachesTableK) {
    const Text text = Text(CipherAlphabet) + u"0123 漢字\r\n";
    for (int32_t no : {1, 2, 500, 959, 999}) {
        auto s = targetSession();
        s->SubstTableNo = no;
        FakeUi ui;
        const Text forward = ApplySubst(*s, ui, text);
        EXPECT_EQ(forward, SubstForward(ui, no, text)) << no;
        EXPECT_EQ(ApplySubstInverse(*s, ui, forward), text) << no;
    }
    auto s = targetSession();
    s->SubstTableNo = 1;
    FakeUi ui;
    EXPECT_EQ(ApplySubst(*s, ui, u""), u"");
    EXPECT_EQ(ui.pumpCount(), 1u);
}

struct Fixed {
    KeySetup k{Text(u"鍵コード with blanks "), 30, 10, 40, 50, 60, 70, 80, 90, 400};
    std::mt19937_64 rng{17};
    Text text = passInput(rng, 200);
};

TEST(PassDrivers, ByteSumsRaiseWhereTheirWidthsSay) {
    Fixed f;
    NoWindowUi ui;
    // NumberByteB + SetupByteA: the first rotation loop's bound on both sides.
    // B = 1 + 0 + 238 stays within a byte, so only the sum under test can
    // overflow; the pumps show where: the encrypt side before its first
    // rotation pump, the decrypt side (whose first loop comes last) only after
    // its rounds.
    KeySetup k = f.k;
    k.numberB = 18;
    k.setupA = 238;
    k.keyOffset = 1;
    k.roundBias = 0;
    FakeUi keyDigitsUi;
    RelayKeyDigitString(*sessionWith(k), keyDigitsUi, k.key);
    const uint64_t keyDigitPumps = keyDigitsUi.pumpCount();
    const auto decryptRounds =
        static_cast<uint64_t>(plan.PassReplayLast - plan.PassReplayFirst + 1);
    FakeUi encryptUi;
    EXPECT_EQ(raisedKind([&] { EncryptPasses(*sessionWith(k), encryptUi, f.text); }),
              ErrorKind::Overflow);
    EXPECT_EQ(encryptUi.pumpCount(), keyDigitPumps);
    FakeUi decryptUi;
    EXPECT_EQ(raisedKind([&] { DecryptPasses(*sessionWith(k), decryptUi, f.text); }),
              ErrorKind::Overflow);
    EXPECT_GE(decryptUi.pumpCount(), keyDigitPumps + decryptRounds);
    // KeyOffset + RoundBias + SetupByteA: the move by B and the replays of it.
    k = f.k;
    k.keyOffset = 200;
    k.roundBias = 16;
    EXPECT_EQ(raisedKind([&] { EncryptPasses(*sessionWith(k), ui, f.text); }), ErrorKind::Overflow);
    EXPECT_EQ(raisedKind([&] { DecryptPasses(*sessionWith(k), ui, f.text); }), ErrorKind::Overflow);
    // The encrypt side holds its threshold in 16 bits; the decrypt side in 32.
    k = f.k;
    k.tableStart = 32767;
    EXPECT_EQ(raisedKind([&] { EncryptPasses(*sessionWith(k), ui, f.text); }), ErrorKind::Overflow);
    EXPECT_NO_THROW(DecryptPasses(*sessionWith(k), ui, f.text));
    k.tableStart = -40000;
    EXPECT_EQ(raisedKind([&] { EncryptPasses(*sessionWith(k), ui, f.text); }), ErrorKind::Overflow);
}

TEST(PassDrivers, ARotationLongerThanTheTextRaises) {
    Fixed f;
    NoWindowUi ui;
    const int32_t k = len(f.k.key) + plan.PassRotationOffset;
    ASSERT_GT(k, 1);
    EXPECT_EQ(raisedKind([&] { EncryptPasses(*sessionWith(f.k), ui, Text(k - 1, u'Q')); }),
              ErrorKind::InvalidArgument);
    // A text exactly k long turns into itself at every step.
    EXPECT_NO_THROW(EncryptPasses(*sessionWith(f.k), ui, Text(k, u'Q')));
}

TEST(PassDrivers, AFiveCharacterKeyRotatesByItsLengthLessFive) {
    // The decrypt command accepts keys of 5 characters: k is then 0 or 1.
    Fixed f;
    f.k.key = u"abcde";
    NoWindowUi ui;
    EXPECT_NO_THROW(DecryptPasses(*sessionWith(f.k), ui, f.text));
}

TEST(PassDrivers, TheRelaysHandTheDriversResultBack) {
    static_assert(RelayEncryptPassesChain.links() == 19);
    static_assert(RelayDecryptPassesChain.links() == 19);
    static_assert(RelayShuffleRounds5Chain.links() == 19);
    Fixed f;
    NoWindowUi ui;
    const Text cipher = EncryptPasses(*sessionWith(f.k), ui, f.text);
    EXPECT_EQ(RelayEncryptPasses(*sessionWith(f.k), ui, f.text), cipher);
    EXPECT_EQ(RelayDecryptPasses(*sessionWith(f.k), ui, cipher), f.text);
}

// How many pumps a call makes before its substitution rounds: all of them,
// less the rounds' own when no table applies (the driver's and ApplySubst's).
uint64_t pumpsBeforeTheRounds(const KeySetup& k, const Text& text) {
    KeySetup none = k;
    none.tableStart = 2000;
    FakeUi ui;
    EncryptPasses(*sessionWith(none), ui, text);
    return ui.pumpCount() - 2 * static_cast<uint64_t>(plan.PassLastRound - plan.PassFirstRound + 1);
}

TEST(PassDrivers, AStopInTheRoundsKeepsTheRoundsDone) {
    Fixed f;
    f.k.tableStart = 400;
    const uint64_t before = pumpsBeforeTheRounds(f.k, f.text);
    KeySetup none = f.k;
    none.tableStart = 2000;
    NoWindowUi quiet;
    const Text shuffled = EncryptPasses(*sessionWith(none), quiet, f.text);

    // Stopped at the first round's pump: its table is still applied in full,
    // then the rounds end.
    auto s = sessionWith(f.k);
    FakeUi ui;
    ui.atPump(before + 1, [&] { s->AbortOrError = true; });
    EXPECT_EQ(EncryptPasses(*s, ui, f.text), SubstForward(quiet, 400, shuffled));
}

TEST(PassDrivers, AStopBeforeTheRoundsLeavesWithTheEmptyText) {
    Fixed f;
    const uint64_t before = pumpsBeforeTheRounds(f.k, f.text);
    for (uint64_t pump : {uint64_t{1}, before / 2, before - 1}) {
        auto s = sessionWith(f.k);
        FakeUi ui;
        ui.atPump(pump, [&] { s->AbortOrError = true; });
        Text result = u"unset";
        EXPECT_NO_THROW(result = EncryptPasses(*s, ui, f.text)) << "stop at pump " << pump;
        EXPECT_EQ(result, u"") << "stop at pump " << pump;
    }
}

// SubstTableNo after an early stop: a stop in the shuffle (its last pump
// here) still sets it to SubstTableStart, and the first round (its pump and
// ApplySubst's) runs on the empty text and ends on the stop; a stop before
// the second split's end (the first rotation loop here) leaves it as it was.
TEST(PassDrivers, AnEarlyStopLeavesTheTableNumberWhereTheRoundsLeaveIt) {
    Fixed f;
    const uint64_t before = pumpsBeforeTheRounds(f.k, f.text);
    ASSERT_NE(plan.PassFirstRound, plan.PassMoveRoundA); // the first round moves nothing
    struct Case {
        uint64_t pump;
        int32_t tableNo;
        uint64_t pumps;
    };
    for (const Case& c : {Case{before, f.k.tableStart, before + 2}, Case{1, -7, 0}}) {
        auto s = sessionWith(f.k);
        s->SubstTableNo = -7;
        FakeUi ui;
        ui.atPump(c.pump, [&] { s->AbortOrError = true; });
        Text result = u"unset";
        EXPECT_NO_THROW(result = EncryptPasses(*s, ui, f.text)) << "stop at pump " << c.pump;
        EXPECT_EQ(result, u"") << "stop at pump " << c.pump;
        EXPECT_EQ(s->SubstTableNo, c.tableNo) << "stop at pump " << c.pump;
        if (c.pumps != 0) {
            EXPECT_EQ(ui.pumpCount(), c.pumps);
        }
    }
}

TEST(PassDrivers, ADecryptStopLeavesWithTheEmptyText) {
    Fixed f;
    NoWindowUi quiet;
    const Text cipher = EncryptPasses(*sessionWith(f.k), quiet, f.text);
    FakeUi count;
    DecryptPasses(*sessionWith(f.k), count, cipher);
    // The last rotation loop tests no flag: a stop there lets it finish.
    const uint64_t lastLoop = f.k.numberB + f.k.setupA - plan.PassFirstLoopStart + 1;
    for (uint64_t pump = 1; pump <= count.pumpCount(); pump += 7) {
        auto s = sessionWith(f.k);
        FakeUi ui;
        ui.atPump(pump, [&] { s->QuitRequested = true; });
        Text result = u"unset";
        EXPECT_NO_THROW(result = DecryptPasses(*s, ui, cipher)) << "stop at pump " << pump;
        if (pump <= count.pumpCount() - lastLoop) {
            EXPECT_EQ(result, u"") << "stop at pump " << pump;
        } else {
            EXPECT_EQ(result, f.text) << "stop at pump " << pump;
        }
    }
}

} // namespace
} // namespace korimaru
