// The composite key-code transpositions (output/KeyTransposeComposite.h): their
// round counts, each layer as its round repeated, the round trips of the
// three pairs, and their stops.

#include "output/KeyTranspose.h"
#include "output/KeyTransposeComposite.h"
#include "output/KeyTransposeRelays.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"
#include "transforms/MergeTwoStreams.h"
#include "transforms/SplitTwoStreams.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;

// Each test gets a fresh window and a started session, so key inputs, pump counts and stop flags
// left behind by one test never reach the next. Within a test they persist, which is why a test
// that sets a stop flag and goes on must clear it.
class KeyTransposeLayers : public ::testing::Test {
protected:
    // Declared before the session because members are initialized in declaration order and the
    // session's initializer reads the window's clock.
    FakeUi ui;
    std::unique_ptr<Session> s = testing::startedSession(ui.localNow());

    // Sets the session fields that the transpositions derive their cuts and round counts from. The
    // default setup bytes sum to 57; the fourth pair adds them as a byte, so a caller's own values
    // must sum to 255 or less.
    void keyInputs(const Text& key, uint8_t keyParameter, uint8_t setupA = 17,
                   uint8_t setupB = 40) {
        s->KeyCode = key;
        s->KeyParameter = keyParameter;
        s->SetupByteA = setupA;
        s->SetupByteB = setupB;
    }
};

// Draws from 60 characters, U+0021 to U+005C, so longer texts repeat characters.
Text randomText(std::mt19937& rng, size_t n) {
    Text t;
    for (size_t i = 0; i < n; ++i) {
        t += static_cast<char16_t>(0x21 + rng() % 60);
    }
    return t;
}

TEST(KeyTransposeLayerCounts, MixRoundsByKeyLength) {
    struct Case {
        int keyLength;
        int32_t rounds; // Mix1; Mix2 runs one more
    };
    // The nonempty lengths follow 3 + K/7 in whole numbers: 6 gives 3, 7 gives 4, 38 gives 8. The
    // empty key is the exception and takes 4, not 3. The cases sit on both sides of the steps.
    for (const Case& c :
         {Case{0, 4}, Case{1, 3}, Case{6, 3}, Case{7, 4}, Case{13, 4}, Case{14, 5}, Case{20, 5},
          Case{21, 6}, Case{28, 7}, Case{34, 7}, Case{35, 8}, Case{38, 8}}) {
        EXPECT_EQ(keyTransposeMixRounds(Text(static_cast<size_t>(c.keyLength), u'k')), c.rounds)
            << c.keyLength;
    }
    // Blanks count, at either end.
    EXPECT_EQ(keyTransposeMixRounds(u"sixsix "), 4);
    EXPECT_EQ(keyTransposeMixRounds(u" sixsix"), 4);
    EXPECT_THROW(keyTransposeMixRounds(Text(256, u'k')), RuntimeError);
}

TEST(KeyTransposeLayerCounts, RoundsFromTheCountText) {
    struct Case {
        const char16_t* count;
        int32_t rounds;
    };
    // Halves round to even, so 2.5 gives 2 but 3.5 gives 4. Zero, negative, empty and non-numeric
    // counts become 1; -32768 is the lowest value that still fits 16 bits.
    for (const Case& c : {Case{u"3", 3}, Case{u"0", 1}, Case{u"1", 1}, Case{u"-1", 1}, Case{u"", 1},
                          Case{u"x", 1}, Case{u"2.5", 2}, Case{u"3.5", 4}, Case{u"254", 254},
                          Case{u"255", 255}, Case{u" 27", 27}, Case{u"-32768", 1}}) {
        EXPECT_EQ(keyTransposeRoundCount(c.count), c.rounds) << toUtf8(c.count);
    }
    // 255.5 rounds to the even 256, which no longer fits a byte, while -32769 already misses the
    // 16-bit range and so is not turned into 1.
    for (const char16_t* count : {u"256", u"255.5", u"1000", u"-32769", u"1E10"}) {
        try {
            keyTransposeRoundCount(count);
            ADD_FAILURE() << toUtf8(count) << " was taken";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        }
    }
}

// Each layer is its round, written out from the members, repeated its count
// of times.
TEST_F(KeyTransposeLayers, EachLayerIsItsRoundRepeated) {
    keyInputs(u"a key of twenty-two ch", 37);
    std::mt19937 rng(8);
    const Text t = randomText(rng, 60);
    Text mix1 = t;
    Text mix2 = t;
    Text rounds = t;
    // One Mix1 round splits the text, runs KeyTranspose2, reverses and runs KeyTranspose4; the
    // count is 3 + 22/7 = 6.
    for (int r = 0; r < 6; ++r) { // 22 characters: 6 rounds of Mix1
        mix1 =
            KeyTranspose4(*s, ui, reversed(KeyTranspose2(*s, ui, SplitTwoStreams(*s, ui, mix1))));
    }
    // Mix2 leaves out the split and runs one round more than Mix1.
    for (int r = 0; r < 7; ++r) {
        mix2 = KeyTranspose4(*s, ui, reversed(KeyTranspose2(*s, ui, mix2)));
    }
    // Reversals stand only between the four members; none follows KeyTranspose3, so the next round
    // takes its text as it is.
    for (int r = 0; r < 3; ++r) {
        rounds = KeyTranspose2(*s, ui, rounds);
        rounds = KeyTranspose4(*s, ui, reversed(rounds));
        rounds = KeyTranspose1(*s, ui, reversed(rounds));
        rounds = KeyTranspose3(*s, ui, reversed(rounds));
    }
    EXPECT_EQ(KeyTransposeMix1(*s, ui, t), mix1);
    EXPECT_EQ(KeyTransposeMix2(*s, ui, t), mix2);
    EXPECT_EQ(KeyTransposeRounds(*s, ui, t, u"3"), rounds);
    EXPECT_EQ(RelayKeyTransposeMix2(*s, ui, t), mix2);
}

TEST_F(KeyTransposeLayers, EveryPairRoundTrips) {
    std::mt19937 rng(11);
    for (int round = 0; round < 12; ++round) {
        Text key;
        // Key lengths run from 5 to 38, with about a third of the characters from U+4E00 upwards.
        for (size_t i = 0, n = 5 + rng() % 34; i < n; ++i) {
            key += static_cast<char16_t>(rng() % 3 == 0 ? 0x4E00 + rng() % 500 : 0x20 + rng() % 90);
        }
        // Two setup bytes below 120 sum to at most 238, which keeps the fourth pair's byte sum
        // from overflowing.
        keyInputs(key, static_cast<uint8_t>(10 + rng() % 90), static_cast<uint8_t>(rng() % 120),
                  static_cast<uint8_t>(rng() % 120));
        // At least 7 characters, since the first cut of KeyTranspose1 can be as long as 7.
        const Text t = randomText(rng, 7 + rng() % 150);
        const Text count = numberText(static_cast<int>(1 + rng() % 26));
        SCOPED_TRACE(toUtf8(key) + " / " + toUtf8(t));

        const Text mix1 = KeyTransposeMix1(*s, ui, t);
        EXPECT_EQ(mix1.size(), t.size());
        EXPECT_EQ(KeyUntransposeMix1(*s, ui, mix1), t);

        const Text mix2 = RelayKeyTransposeMix2(*s, ui, t);
        EXPECT_EQ(mix2.size(), t.size());
        EXPECT_EQ(RelayKeyUntransposeMix2(*s, ui, mix2), t);
        // The opposite order, inverse first, shows that the two undo each other from either side.
        EXPECT_EQ(KeyTransposeMix2(*s, ui, KeyUntransposeMix2(*s, ui, t)), t);

        const Text counted = KeyTransposeRounds(*s, ui, t, count);
        EXPECT_EQ(counted.size(), t.size());
        EXPECT_EQ(KeyUntransposeRounds(*s, ui, counted, count), t);
        EXPECT_EQ(KeyTransposeRounds(*s, ui, KeyUntransposeRounds(*s, ui, t, count), count), t);
    }
}

// With a stop flag already set, one round still starts and the layer gives
// the empty text; a stop in the middle of a layer does the same.
TEST_F(KeyTransposeLayers, AStopGivesTheEmptyText) {
    keyInputs(u"stop key code", 15);
    const Text t = u"abcdefghijklmnop";
    using Layer = Text (*)(Session&, UiPort&, const Text&);
    for (Layer layer :
         {&KeyTransposeMix1, &KeyUntransposeMix1, &KeyTransposeMix2, &KeyUntransposeMix2}) {
        // Set again for each layer, because the flag is cleared below to let the midway run start.
        s->AbortOrError = true;
        FakeUi preset;
        EXPECT_EQ(layer(*s, preset, t), u"");
        // The pump proves that a round began instead of the layer returning at once.
        EXPECT_GE(preset.pumpCount(), 1u);
        s->AbortOrError = false;

        FakeUi midway;
        // KeyTranspose2 and its inverse alone pump 2·15 + 13 - 1 = 42 times with this key, so pump
        // 40 comes while the layer is still at work. QuitRequested is used here to show that it
        // stops a layer just as AbortOrError does.
        midway.atPump(40, [&] { s->QuitRequested = true; });
        EXPECT_EQ(layer(*s, midway, t), u"");
        s->QuitRequested = false;
    }
    s->AbortOrError = true;
    // These two take a count as well, so they do not fit the Layer pointer type and are checked
    // apart.
    EXPECT_EQ(KeyTransposeRounds(*s, ui, t, u"2"), u"");
    EXPECT_EQ(KeyUntransposeRounds(*s, ui, t, u"2"), u"");
}

// A stop during the split of KeyTransposeMix1 ends the layer there: the
// empty text the split returns never reaches KeyTranspose2 (which would raise).
TEST_F(KeyTransposeLayers, AStopDuringTheSplitIsAStopNotAnError) {
    keyInputs(u"split stop key", 20);
    ui.atPump(3, [&] { s->AbortOrError = true; }); // the layer's pump, then the split's
    EXPECT_EQ(KeyTransposeMix1(*s, ui, u"abcdefghijkl"), u"");
}

TEST_F(KeyTransposeLayers, TooShortATextRaises) {
    // The key and parameter give KeyTranspose2 2·20 + 14 - 1 = 53 rounds. With no rounds it would
    // hand a short text back unchanged instead of raising.
    keyInputs(u"short text key", 20);
    // Three characters are too few for KeyTranspose2, which cuts 4, and for KeyUntranspose3, which
    // cuts up to 5.
    for (const Text& t : {Text(), Text(u"abc")}) {
        EXPECT_THROW(KeyTransposeMix2(*s, ui, t), RuntimeError);
        EXPECT_THROW(KeyTransposeRounds(*s, ui, t, u"1"), RuntimeError);
        EXPECT_THROW(KeyUntransposeRounds(*s, ui, t, u"1"), RuntimeError);
    }
}

} // namespace
} // namespace korimaru
