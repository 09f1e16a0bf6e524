// KeyTransposeRounds and KeyUntransposeRounds, which build their round's
// permutation once, against their definition read round by round (each round
// its members called one after another, with reversals between), and the
// encrypt command's count search, which calls KeyTransposeRounds for 1, 2, ...
// rounds, against the same search on the round-by-round layer: the same texts,
// the same pump points, the same errors, and the same stops whatever pump a
// stop comes in.

#include "codes/generated/CipherAlphabet.h"
#include "commands/CiphertextForm.h"
#include "commands/CommandStages.h"
#include "output/KeyTranspose.h"
#include "output/KeyTranspose2Relay.h"
#include "output/KeyTransposeComposite.h"
#include "output/KeyTransposeRelays.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "unit/RaisedKind.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::raisedKind;

// ---------------------------------------------------------------------------
// The definition: every round lets the window breathe, then runs its steps in
// order; a stop after any step gives the empty text.

using Step = Text (*)(Session&, UiPort&, const Text&);

Text reverseStep(Session&, UiPort&, const Text& text) {
    return reversed(text);
}

constexpr std::array<Step, 7> kRoundSteps = {&RelayKeyTranspose2, &reverseStep,   &KeyTranspose4,
                                             &reverseStep,        &KeyTranspose1, &reverseStep,
                                             &KeyTranspose3};
constexpr std::array<Step, 7> kUnroundSteps = {
    &KeyUntranspose3, &reverseStep, &RelayKeyUntranspose1, &reverseStep,
    &KeyUntranspose4, &reverseStep, &KeyUntranspose2};

// The count is read as a number, rounded half to even into a 16-bit whole
// number, 0 or less made 1, and held in a byte; the round counter is a byte
// too, so it overflows when it steps on from 255.
Text literalRounds(Session& s, UiPort& ui, const Text& text, const Text& count, bool inverse) {
    const double rounded = std::clamp(roundHalfEven(readNumber(count)), -1e9, 1e9);
    const int16_t whole = checkedInt16(static_cast<int64_t>(rounded));
    const uint8_t rounds = checkedByte(whole <= 0 ? 1 : whole);
    Text working = text;
    for (int32_t r = 1; r <= rounds; r = checkedByte(r + 1)) {
        ui.pumpMessages();
        for (Step step : inverse ? kUnroundSteps : kRoundSteps) {
            working = step(s, ui, working);
            if (s.stopRequested()) {
                return {};
            }
        }
    }
    return working;
}

// ---------------------------------------------------------------------------
// Random cases.

struct KeyInputs {
    Text key;
    uint8_t keyParameter;
    uint8_t setupA;
    uint8_t setupB;
    uint8_t keyOffset;
};

KeyInputs randomInputs(std::mt19937& rng) {
    KeyInputs in;
    const auto length = 7 + rng() % 32;
    for (uint32_t i = 0; i < length; ++i) {
        in.key += rng() % 3 == 0 ? static_cast<char16_t>(0x4E00 + rng() % 0x5000)
                                 : static_cast<char16_t>(0x21 + rng() % 0x5E);
    }
    in.keyParameter = static_cast<uint8_t>(10 + rng() % 90);
    in.setupA = static_cast<uint8_t>(rng() % 200);
    in.setupB = static_cast<uint8_t>(rng() % (256 - in.setupA));
    in.keyOffset = static_cast<uint8_t>(rng() % 256);
    return in;
}

std::unique_ptr<Session> sessionFor(const KeyInputs& in) {
    auto s = testing::startedSession(LocalDateTime{});
    s->KeyCode = in.key;
    s->KeyParameter = in.keyParameter;
    s->SetupByteA = in.setupA;
    s->SetupByteB = in.setupB;
    s->KeyOffset = in.keyOffset;
    return s;
}

// Distinct characters, so that any two orders differ.
Text distinctText(std::size_t n) {
    Text t;
    for (std::size_t i = 0; i < n; ++i) {
        t += static_cast<char16_t>(0x3400 + i);
    }
    return t;
}

// A pass driver's output: the strength letter, then characters the compaction
// pairs up.
Text passOutput(std::mt19937& rng, std::size_t n) {
    Text t = u"q";
    for (std::size_t i = 1; i < n; ++i) {
        t += CipherAlphabet[rng() % CipherAlphabet.size()];
    }
    return t;
}

// One run of a stage on a fresh session and window, stopped (the stop button)
// in pump `stopPump` unless it is 0.
struct StageRun {
    std::unique_ptr<Session> s;
    FakeUi ui;
    StageRun(const KeyInputs& in, uint64_t stopPump) : s(sessionFor(in)) {
        if (stopPump != 0) {
            Session* session = s.get();
            ui.atPump(stopPump, [session] {
                session->AbortOrError = true;
                session->UserStop = true;
            });
        }
    }
};

using RoundsLayer = std::function<Text(Session&, UiPort&, const Text&, const Text&)>;

RoundsLayer fastLayer(bool inverse) {
    return inverse ? RoundsLayer(&KeyUntransposeRounds) : RoundsLayer(&KeyTransposeRounds);
}

RoundsLayer literalLayer(bool inverse) {
    return [inverse](Session& s, UiPort& ui, const Text& t, const Text& count) {
        return literalRounds(s, ui, t, count, inverse);
    };
}

// ---------------------------------------------------------------------------

TEST(KeyTransposeRoundsLayer, IsItsRoundByRoundDefinition) {
    std::mt19937 rng(11);
    for (int i = 0; i < 120; ++i) {
        const KeyInputs in = randomInputs(rng);
        const Text text = distinctText(7 + rng() % 150);
        const Text count = numberText(static_cast<double>(rng() % 30) - 2);
        for (bool inverse : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "case " << i << (inverse ? " inverse" : ""));
            StageRun fast(in, 0);
            StageRun literal(in, 0);
            const Text result = fastLayer(inverse)(*fast.s, fast.ui, text, count);
            EXPECT_EQ(result, literalRounds(*literal.s, literal.ui, text, count, inverse));
            EXPECT_EQ(fast.ui.pumpCount(), literal.ui.pumpCount());
            if (!inverse) {
                StageRun back(in, 0);
                EXPECT_EQ(KeyUntransposeRounds(*back.s, back.ui, result, count), text);
            }
        }
    }
}

TEST(KeyTransposeRoundsLayer, AStopInAnyPumpStopsItWhereTheDefinitionStops) {
    std::mt19937 rng(12);
    for (int i = 0; i < 150; ++i) {
        const KeyInputs in = randomInputs(rng);
        const Text text = distinctText(7 + rng() % 60);
        const Text count = numberText(1 + rng() % 5);
        for (bool inverse : {false, true}) {
            StageRun whole(in, 0);
            literalRounds(*whole.s, whole.ui, text, count, inverse);
            const uint64_t stopPump = 1 + rng() % (whole.ui.pumpCount() + 2);
            SCOPED_TRACE(::testing::Message()
                         << "case " << i << (inverse ? " inverse" : "") << ", stop in pump "
                         << stopPump << " of " << whole.ui.pumpCount());
            StageRun fast(in, stopPump);
            StageRun literal(in, stopPump);
            EXPECT_EQ(fastLayer(inverse)(*fast.s, fast.ui, text, count),
                      literalRounds(*literal.s, literal.ui, text, count, inverse));
            EXPECT_EQ(fast.ui.pumpCount(), literal.ui.pumpCount());
            EXPECT_EQ(fast.s->AbortOrError, literal.s->AbortOrError);
        }
    }
}

// A text too short for a member raises where the definition raises: after
// the same pumps.
TEST(KeyTransposeRoundsLayer, ATooShortTextRaisesAfterTheSamePumps) {
    std::mt19937 rng(13);
    for (int i = 0; i < 60; ++i) {
        const KeyInputs in = randomInputs(rng);
        const Text text = distinctText(rng() % 7);
        for (bool inverse : {false, true}) {
            StageRun fast(in, 0);
            StageRun literal(in, 0);
            std::optional<ErrorKind> fastError;
            std::optional<ErrorKind> literalError;
            try {
                fastLayer(inverse)(*fast.s, fast.ui, text, u"3");
            } catch (const RuntimeError& e) {
                fastError = e.kind();
            }
            try {
                literalRounds(*literal.s, literal.ui, text, u"3", inverse);
            } catch (const RuntimeError& e) {
                literalError = e.kind();
            }
            EXPECT_EQ(fastError, literalError) << text.size();
            EXPECT_EQ(fast.ui.pumpCount(), literal.ui.pumpCount()) << text.size();
        }
    }
}

// A count of 255 runs its 255 rounds and raises Overflow where the byte
// round counter steps past it, after the same pumps as the definition; a stop
// in any of those rounds ends it first, as the definition ends; 256 raises
// before any round.
TEST(KeyTransposeRoundsLayer, ACountOf255RaisesAfterItsRoundsWhereTheDefinitionRaises) {
    std::mt19937 rng(16);
    for (int i = 0; i < 6; ++i) {
        const KeyInputs in = randomInputs(rng);
        const Text text = distinctText(7 + rng() % 40);
        for (bool inverse : {false, true}) {
            StageRun whole(in, 0);
            EXPECT_EQ(raisedKind([&] { literalRounds(*whole.s, whole.ui, text, u"255", inverse); }),
                      ErrorKind::Overflow);
            ASSERT_GT(whole.ui.pumpCount(), 254u);
            for (uint64_t stopPump : {uint64_t{0}, 1 + rng() % whole.ui.pumpCount()}) {
                SCOPED_TRACE(::testing::Message() << "case " << i << (inverse ? " inverse" : "")
                                                  << ", stop in pump " << stopPump);
                StageRun fast(in, stopPump);
                StageRun literal(in, stopPump);
                std::optional<ErrorKind> fastError;
                std::optional<ErrorKind> literalError;
                Text fastText = u"unset";
                Text literalText = u"unset";
                try {
                    fastText = fastLayer(inverse)(*fast.s, fast.ui, text, u"255");
                } catch (const RuntimeError& e) {
                    fastError = e.kind();
                }
                try {
                    literalText = literalRounds(*literal.s, literal.ui, text, u"255", inverse);
                } catch (const RuntimeError& e) {
                    literalError = e.kind();
                }
                EXPECT_EQ(fastError, literalError);
                EXPECT_EQ(fastText, literalText);
                EXPECT_EQ(fast.ui.pumpCount(), literal.ui.pumpCount());
            }
            StageRun over(in, 0);
            EXPECT_EQ(raisedKind([&] { fastLayer(inverse)(*over.s, over.ui, text, u"256"); }),
                      ErrorKind::Overflow);
            EXPECT_EQ(over.ui.pumpCount(), 0u);
        }
    }
}

TEST(KeyTransposeRoundsLayer, OneRoundPassesTheCountedPumpPoints) {
    std::mt19937 rng(14);
    for (int i = 0; i < 20; ++i) {
        const KeyInputs in = randomInputs(rng);
        StageRun run(in, 0);
        KeyTransposeRounds(*run.s, run.ui, distinctText(40), u"1");
        EXPECT_EQ(static_cast<int64_t>(run.ui.pumpCount()), keyTransposeRoundsPumps(*run.s));
    }
}

// The count search calls KeyTransposeRounds for 1, 2, ... rounds on its
// running text: with the layer that builds its permutation once it chooses
// what it chooses with the round-by-round layer, and stops where that one
// stops.
TEST(CountSearch, GivesTheCiphertextOfTheRoundByRoundLayer) {
    std::mt19937 rng(15);
    for (int i = 0; i < 40; ++i) {
        const KeyInputs in = randomInputs(rng);
        const Text s = passOutput(rng, 20 + rng() % 180);
        CommandStages fastStages = CommandStages::standard();
        CommandStages literalStages = CommandStages::standard();
        literalStages.keyTransposeRounds = literalLayer(false);

        StageRun whole(in, 0);
        const std::optional<Text> cipher =
            makeCiphertext(*whole.s, whole.ui, literalStages, s, in.key);
        ASSERT_TRUE(cipher.has_value());
        for (uint64_t stopPump : {uint64_t{0}, 1 + rng() % (whole.ui.pumpCount() + 2)}) {
            SCOPED_TRACE(::testing::Message() << "case " << i << ", stop in pump " << stopPump
                                              << " of " << whole.ui.pumpCount());
            StageRun fast(in, stopPump);
            StageRun literal(in, stopPump);
            EXPECT_EQ(makeCiphertext(*fast.s, fast.ui, fastStages, s, in.key),
                      makeCiphertext(*literal.s, literal.ui, literalStages, s, in.key));
            EXPECT_EQ(fast.ui.pumpCount(), literal.ui.pumpCount());
            EXPECT_EQ(fast.s->AbortOrError, literal.s->AbortOrError);
        }
    }
}

} // namespace
} // namespace korimaru
