// The key-code transpositions (output/KeyTranspose.h): every member against a
// literal round-by-round reading of its definition (results, message pumps
// and stops after any round), the moves, the first cut, the round counts,
// the shortest texts, and the round trip of every pair.

#include "key/KeyDigitSum.h"
#include "output/KeyTranspose.h"
#include "output/KeyTranspose2Relay.h"
#include "output/KeyTransposeRelays.h"
#include "output/PositionPermutation.h"
#include "support/FakeUi.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace korimaru {
namespace {

using testing::FakeUi;

// ---------------------------------------------------------------------------
// The definition, literally: the moves as cuts of the text, the rounds one by
// one with their pumps and stop tests.

Text headMove(const Text& t, int n) { // H(n)
    // The first n characters go to the end in reverse order: 12345678 with n = 3 becomes 45678321.
    // Here and in the other moves n must lie between 0 and the text's length.
    return right(t, len(t) - n) + reversed(left(t, n));
}
Text rotation(const Text& t, int k) { // R(k)
    // The first k characters go to the end in their own order: 12345678 with k = 2 becomes
    // 34567812.
    return right(t, len(t) - k) + left(t, k);
}
Text headBack(const Text& t, int n) { // H⁻¹(n)
    // Takes the last n characters, turns them round and puts them in front: 45678321 with n = 3
    // becomes 12345678 again.
    return reversed(right(t, n)) + left(t, len(t) - n);
}
Text rotationBack(const Text& t, int k) { // R⁻¹(k)
    // Brings the last k characters back to the front unreversed, so 34567812 with k = 2 becomes
    // 12345678.
    return right(t, k) + left(t, len(t) - k);
}

// The moves apply from first to last. An inverse round therefore lists the inverse moves in the
// opposite order.
struct Round {
    std::vector<std::pair<char, int>> moves; // 'H', 'R', 'h' (H⁻¹), 'r' (R⁻¹)
};

// Works on its own copy of the text. A kind other than 'H', 'R' or 'h' is taken as 'r', so the
// tables must hold no other letter.
Text literalRound(Text t, const Round& r) {
    for (const auto& [kind, n] : r.moves) {
        t = kind == 'H'   ? headMove(t, n)
            : kind == 'R' ? rotation(t, n)
            : kind == 'h' ? headBack(t, n)
                          : rotationBack(t, n);
    }
    return t;
}

// Works out the first cut of pair 1 without the production helpers, so that the test of
// keyTransposeFirstCut has an independent value to compare with. Only the first seven characters
// give digits, but the whole key's length enters the sum.
int firstCut(const Text& key) {
    int digits = 0;
    for (int p = 1; p <= 7; ++p) {
        // Positions past the end of the key count as blanks (32).
        const unsigned u = p <= static_cast<int>(key.size()) ? key[static_cast<size_t>(p - 1)] : 32;
        // Moves the code by 32768, up or down, so that v stays within 0 to 65,535. A blank becomes
        // 32,800.
        const unsigned v = u < 32768 ? u + 32768 : u - 32768;
        // Odd positions give the tens digit of v and even positions the hundreds digit. A blank
        // thus adds 0 at an odd position and 8 at an even one, which makes 24 for the empty key.
        digits += static_cast<int>(p % 2 == 1 ? v / 10 % 10 : v / 100 % 10);
    }
    const int k = static_cast<int>(key.size());
    // For abcdefghij the digits sum to 49, so 10 + 3 + 49 = 62 and d is 2.
    const int d = (k + k / 3 + digits) % 10;
    // Digits 0 and 1 are raised to 2, 2 to 5 stay, and 6 to 9 drop to 4 to 7, so the cut lies
    // between 2 and 7.
    return d <= 1 ? 2 : d > 5 ? d - 2 : d;
}

// The session fields the members' results depend on, kept apart from a session so that several
// runs can start from the same values.
struct Inputs {
    Text key;
    uint8_t keyParameter = 0;
    uint8_t setupA = 0;
    uint8_t setupB = 0;
};

// The rounds and the round of each member, written out from the table.
struct Literal {
    int64_t outer = 1; // pair 4 only: outer rounds
    // Can be zero or negative: pair 2 with KeyParameter 0 and an empty key gives -1, and the loop
    // in literalRun then runs no round.
    int64_t inner = 0; // rounds per outer round (pairs 1-3: all rounds)
    Round round;
    bool stopAfterInner = true; // pair 4 forward tests only after each outer round
};

// Gives the round counts and moves of one member from the key inputs. Members 1 to 3 have their
// own cases, and any other number is read as 4. Forward and inverse share the same counts and
// differ in their moves, and for pair 4 also in where a stop is tested.
Literal literalMember(int member, bool inverse, const Inputs& in) {
    const int k = static_cast<int>(in.key.size());
    const int kp = in.keyParameter;
    Literal l;
    switch (member) {
    case 1: {
        // The one cut in pair 1 that depends on what the key contains; the others are fixed.
        const int c1 = firstCut(in.key);
        l.inner = kp + k + 2;
        // The forward moves undone from the last to the first: the rotation goes first and the
        // key's own cut comes last.
        l.round = inverse ? Round{{{'r', 2},
                                   {'h', 3},
                                   {'h', 2},
                                   {'h', 4},
                                   {'h', 3},
                                   {'h', 5},
                                   {'h', 4},
                                   {'h', c1}}}
                          : Round{{{'H', c1},
                                   {'H', 4},
                                   {'H', 5},
                                   {'H', 3},
                                   {'H', 4},
                                   {'H', 2},
                                   {'H', 3},
                                   {'R', 2}}};
        break;
    }
    case 2:
        l.inner = 2 * kp + k - 1;
        l.round = inverse ? Round{{{'r', 2}, {'h', 3}, {'h', 4}, {'h', 3}}}
                          : Round{{{'H', 3}, {'H', 4}, {'H', 3}, {'R', 2}}};
        break;
    case 3:
        l.inner = 3 * kp + k + 4;
        // This pair's round ends in a rotation by 3, where the other pairs rotate by 2.
        l.round = inverse ? Round{{{'r', 3}, {'h', 4}, {'h', 3}, {'h', 5}, {'h', 4}}}
                          : Round{{{'H', 4}, {'H', 5}, {'H', 3}, {'H', 4}, {'R', 3}}};
        break;
    default: {
        // Whole-number division: a key of 10 characters gives 6, the empty key 1.
        const int a = (k + 2) / 2;
        // The bytes are added here as ints, so a sum above 255 would not raise as it does in the
        // members. Inputs compared against this reading must keep the sum within a byte.
        const int b = (in.setupA + in.setupB + 3) / 3;
        // Divisibility by 3 is tested first, so a sum of 6 gives 4 although it is even. A sum of 8
        // gives 5 and a sum of 7 gives 6.
        const int c4 = (a + b) % 3 == 0 ? 4 : (a + b) % 2 == 0 ? 5 : 6;
        l.outer = a + b;
        // With KeyParameter 23, a = 6 and b = 51 this is 189 rounds in each of the 57 outer
        // rounds.
        l.inner = static_cast<int64_t>(kp) * a + b;
        l.round = inverse ? Round{{{'r', 2}, {'h', 3}, {'h', 2}, {'h', c4}}}
                          : Round{{{'H', c4}, {'H', 2}, {'H', 3}, {'R', 2}}};
        // The forward member finishes its outer round before it heeds a stop; the inverse heeds
        // one after every inner round.
        l.stopAfterInner = inverse;
        break;
    }
    }
    return l;
}

// Runs the rounds one at a time as the reference for results, pump counts and stops. Without a
// stop it pumps outer times inner times. A stopped run returns the text as transposed so far, not
// the empty text.
Text literalRun(Session& s, UiPort& ui, const Text& text, const Literal& l) {
    Text t = text;
    for (int64_t i = 1; i <= l.outer; ++i) {
        for (int64_t j = 1; j <= l.inner; ++j) {
            // The pump comes before the round and the stop test after it, so a stop pressed in
            // pump k still lets round k be done.
            ui.pumpMessages();
            t = literalRound(t, l.round);
            if (l.stopAfterInner && s.stopRequested()) {
                return t;
            }
        }
        // With 100 inner rounds, a stop in pump 130 is noticed only here, after pump 200.
        if (!l.stopAfterInner && s.stopRequested()) {
            return t;
        }
    }
    return t;
}

using Member = Text (*)(Session&, UiPort&, const Text&);
// Order matters in both tables: memberOf takes entry member - 1, so each inverse must stand at the
// same place as its forward member.
constexpr Member kForward[] = {&KeyTranspose1, &KeyTranspose2, &KeyTranspose3, &KeyTranspose4};
constexpr Member kInverse[] = {&KeyUntranspose1, &KeyUntranspose2, &KeyUntranspose3,
                               &KeyUntranspose4};

Member memberOf(int member, bool inverse) {
    return (inverse ? kInverse : kForward)[member - 1];
}

// No character occurs twice, so a wrong order cannot look right because two equal characters
// changed places.
Text distinctText(size_t n) {
    Text t;
    for (size_t i = 0; i < n; ++i) {
        t += static_cast<char16_t>(0x4E00 + i);
    }
    return t;
}

// About a quarter blanks, a quarter codes from U+8000 to U+EFFF and the rest printable ASCII. The
// high codes take the subtracting branch in firstCut, and the blanks can stand at either end of
// the key.
Text randomKey(std::mt19937& rng, size_t n) {
    Text k;
    for (size_t i = 0; i < n; ++i) {
        const unsigned roll = rng() % 4;
        k += roll == 0   ? u' '
             : roll == 1 ? static_cast<char16_t>(0x8000 + rng() % 0x7000)
                         : static_cast<char16_t>(0x21 + rng() % 0x5E);
    }
    return k;
}

// Key lengths run from 0 to 38 and KeyParameter from 0 to the given maximum, both included.
Inputs randomInputs(std::mt19937& rng, int maxKeyParameter) {
    Inputs in;
    in.key = randomKey(rng, rng() % 39);
    in.keyParameter = static_cast<uint8_t>(rng() % (maxKeyParameter + 1));
    in.setupA = static_cast<uint8_t>(rng() % 200);
    // Keeps the two setup bytes at a sum of 255 or less; at 256 the fourth pair raises Overflow.
    in.setupB = static_cast<uint8_t>(rng() % (256 - in.setupA));
    return in;
}

// A session and a window of its own for each run, so that pump counts start at zero and a stop in
// one run leaves the run it is compared with untouched.
struct KeyRun {
    std::unique_ptr<Session> s = std::make_unique<Session>();
    FakeUi ui;
    explicit KeyRun(const Inputs& in) {
        s->KeyCode = in.key;
        s->KeyParameter = in.keyParameter;
        s->SetupByteA = in.setupA;
        s->SetupByteB = in.setupB;
    }
};

// No move changes the text's length, so the longest cut of a round is the shortest text the member
// takes: 4 for pair 2, 5 for pair 3. The inverse uses the same cuts, so the forward round serves
// for both directions.
int shortest(int member, const Inputs& in) {
    const Literal l = literalMember(member, false, in);
    int longest = 0;
    for (const auto& m : l.round.moves) {
        longest = std::max(longest, m.second);
    }
    return longest;
}

// ---------------------------------------------------------------------------

TEST(KeyTransposeMoves, TheExampleOfEightCharacters) {
    const Text s = u"12345678";
    EXPECT_EQ(applyMove(s, {MoveKind::Head, 3}), u"45678321");
    EXPECT_EQ(applyMove(s, {MoveKind::Rotate, 2}), u"34567812");
    // A cut of the whole length is allowed: the head move then reverses the text, and the rotation
    // below leaves it as it was.
    EXPECT_EQ(applyMove(s, {MoveKind::Head, 8}), u"87654321");
    EXPECT_EQ(applyMove(s, {MoveKind::Rotate, 8}), s);
    for (int n = 0; n <= 8; ++n) {
        EXPECT_EQ(applyMove(applyMove(s, {MoveKind::Head, n}), {MoveKind::HeadBack, n}), s);
        EXPECT_EQ(applyMove(applyMove(s, {MoveKind::Rotate, n}), {MoveKind::RotateBack, n}), s);
        EXPECT_EQ(applyMove(s, {MoveKind::Head, n}), headMove(s, n));
        EXPECT_EQ(applyMove(s, {MoveKind::HeadBack, n}), headBack(s, n));
    }
    EXPECT_THROW(applyMove(s, {MoveKind::Head, 9}), RuntimeError);
}

TEST(KeyTransposeMoves, APowerOfARoundIsThatManyRounds) {
    // The largest cut is 5, which makes 5 the shortest length the loop below can use.
    const std::vector<Move> round = {
        {MoveKind::Head, 5}, {MoveKind::Head, 2}, {MoveKind::Rotate, 3}};
    for (int32_t length : {5, 6, 11, 64}) {
        const Text t = distinctText(static_cast<size_t>(length));
        // A permutation is built for one text length, so each length needs its own.
        const PositionPermutation p = PositionPermutation::ofRound(length, round);
        Text step = t;
        // Step holds the text after r rounds and is compared before it moves on, so r = 0 checks
        // that no rounds change nothing. No permutation of five positions needs more than 6 rounds
        // to return to its start, so 40 runs through the whole cycle several times at that length.
        for (int64_t r = 0; r <= 40; ++r) {
            EXPECT_EQ(p.applyPower(t, r), step) << length << " " << r;
            for (const Move& m : round) {
                step = applyMove(step, m);
            }
        }
    }
}

TEST(KeyTransposeFirstCut, FromTheLastDigitOfTheKeyDigitSum) {
    // The empty key: every position a blank (0, 8, 0, 8, 0, 8, 0), T = 24.
    EXPECT_EQ(keyDigitSum(u""), 24);
    EXPECT_EQ(keyTransposeFirstCut(u""), 4);
    // U+8000 gives v = 0, U+7FFF gives v = 65,535 (tens 3, hundreds 5).
    EXPECT_EQ(keyDigitSum(Text(7, u'\u8000')), 7 + 2);
    // The 7 + 2 is K + K/3 for seven characters; four odd positions add 3 each and three even ones
    // 5 each.
    EXPECT_EQ(keyDigitSum(Text(7, u'\u7FFF')), 7 + 2 + 4 * 3 + 3 * 5);
    // A short key: a missing even position adds 8, a missing odd one 0.
    EXPECT_EQ(keyDigitSum(u"\u8000\u8000\u8000\u8000\u8000"), 5 + 1 + 8);
    // Every last digit 0-9 against the table 2 2 2 3 4 5 4 5 6 7.
    const int cuts[] = {2, 2, 2, 3, 4, 5, 4, 5, 6, 7};
    // Records which last digits the random keys reached, so that the final check can show that no
    // entry of the table went untested.
    std::vector<bool> seen(10, false);
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
        const Text key = randomKey(rng, rng() % 39);
        const int d = keyDigitSum(key) % 10;
        seen[static_cast<size_t>(d)] = true;
        // Checked twice: through the table, which relies on keyDigitSum, and against firstCut,
        // which does not.
        EXPECT_EQ(keyTransposeFirstCut(key), cuts[d]);
        EXPECT_EQ(keyTransposeFirstCut(key), firstCut(key));
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 10);
}

// The fast members give the literal result, with as many pumps, on random
// texts and key inputs.
TEST(KeyTranspose, EveryMemberIsItsLiteralDefinition) {
    std::mt19937 rng(1234);
    for (int member = 1; member <= 4; ++member) {
        for (bool inverse : {false, true}) {
            for (int round = 0; round < 12; ++round) {
                // Pair 4 does (A + B)(KeyParameter·A + B) rounds. A limit of 12 holds that to 106
                // · 326 = 34,556 at most, against 218,996 with 99, which matters because the
                // reference run does each round by itself.
                const Inputs in = randomInputs(rng, member == 4 ? 12 : 99);
                const Text text =
                    distinctText(static_cast<size_t>(shortest(member, in)) + rng() % 40);
                SCOPED_TRACE("member " + std::to_string(member) + (inverse ? " inverse" : "") +
                             ", key " + std::to_string(in.key.size()) + ", length " +
                             std::to_string(text.size()));
                KeyRun fast(in);
                KeyRun literal(in);
                EXPECT_EQ(
                    memberOf(member, inverse)(*fast.s, fast.ui, text),
                    literalRun(*literal.s, literal.ui, text, literalMember(member, inverse, in)));
                EXPECT_EQ(fast.ui.pumpCount(), literal.ui.pumpCount());
            }
        }
    }
}

// A stop pressed in the k-th pump: the members stop where the definition
// stops (pairs 1-3 after that round, KeyTranspose4 after that outer round,
// KeyUntranspose4 after that inner round) with the text transposed so far.
TEST(KeyTranspose, AStopEndsEveryMemberWhereTheDefinitionEndsIt) {
    std::mt19937 rng(77);
    for (int member = 1; member <= 4; ++member) {
        for (bool inverse : {false, true}) {
            for (int round = 0; round < 10; ++round) {
                const Inputs in = randomInputs(rng, 20);
                const Literal l = literalMember(member, inverse, in);
                const int64_t all = l.outer * l.inner;
                // Pair 2 has no rounds when KeyParameter is 0 and the key has at most one
                // character. There is then no pump to stop in, and the remainder below needs a
                // positive count.
                if (all < 1) {
                    continue;
                }
                // Picks a pump from the first to the last, so the stop falls within an unstopped
                // run's pumps.
                const uint64_t stopAt = 1 + rng() % static_cast<uint64_t>(all);
                const Text text =
                    distinctText(static_cast<size_t>(shortest(member, in)) + rng() % 30);
                SCOPED_TRACE("member " + std::to_string(member) + (inverse ? " inverse" : "") +
                             ", stop at pump " + std::to_string(stopAt));
                KeyRun fast(in);
                KeyRun literal(in);
                fast.ui.atPump(stopAt, [&] { fast.s->AbortOrError = true; });
                literal.ui.atPump(stopAt, [&] { literal.s->AbortOrError = true; });
                const Text got = memberOf(member, inverse)(*fast.s, fast.ui, text);
                EXPECT_EQ(got, literalRun(*literal.s, literal.ui, text, l));
                EXPECT_EQ(fast.ui.pumpCount(), literal.ui.pumpCount());
                // A stop may cut the run short but adds no pump. The counts are equal when it
                // comes in the last round, or in the last outer round of KeyTranspose4.
                EXPECT_LE(fast.ui.pumpCount(), static_cast<uint64_t>(all));
            }
        }
    }
}

TEST(KeyTranspose, RoundCountsOfThePairs) {
    Inputs in;
    in.key = u"abcdefghij"; // K = 10
    in.keyParameter = 23;
    in.setupA = 100;
    in.setupB = 50; // B = 51
    // The counts come to 35, 55, 83 and 57 · 189 = 10,773; A is (10 + 2)/2 = 6.
    const uint64_t expected[] = {23 + 10 + 2, 2 * 23 + 10 - 1, 3 * 23 + 10 + 4,
                                 (6 + 51) * (23 * 6 + 51)};
    for (int member = 1; member <= 4; ++member) {
        for (bool inverse : {false, true}) {
            KeyRun run(in);
            // Nine characters are longer than the largest cut, 7, so no member raises.
            memberOf(member, inverse)(*run.s, run.ui, distinctText(9));
            EXPECT_EQ(run.ui.pumpCount(), expected[member - 1]) << member;
        }
    }
}

// The largest KeyTranspose4 (a 38-character key, KeyParameter 99, setup
// bytes summing to 255): 106 outer rounds of 2,066, and still the literal
// result.
TEST(KeyTranspose, TheLongestFourthPairIsItsDefinition) {
    Inputs in;
    in.key = Text(38, u'k');
    in.keyParameter = 99;
    // A is (38 + 2)/2 = 20 and B is (255 + 3)/3 = 86. That gives 106 outer rounds of 99 · 20 + 86
    // = 2,066.
    in.setupA = 200;
    in.setupB = 55;
    const Text text = distinctText(23);
    for (bool inverse : {false, true}) {
        KeyRun fast(in);
        KeyRun literal(in);
        EXPECT_EQ(memberOf(4, inverse)(*fast.s, fast.ui, text),
                  literalRun(*literal.s, literal.ui, text, literalMember(4, inverse, in)));
        EXPECT_EQ(fast.ui.pumpCount(), 106u * 2066u);
    }
}

TEST(KeyTranspose, EveryPairRoundTrips) {
    std::mt19937 rng(42);
    for (int member = 1; member <= 4; ++member) {
        for (int round = 0; round < 25; ++round) {
            Inputs in = randomInputs(rng, 99);
            // Replaces the key and KeyParameter drawn above with 5 to 38 characters and 10 to 99;
            // the setup bytes stay as drawn.
            in.key = randomKey(rng, 5 + rng() % 34);
            in.keyParameter = static_cast<uint8_t>(10 + rng() % 90);
            Text text;
            // Starts at 7 characters, the longest cut pair 1 can ask for.
            for (size_t i = 0, n = 7 + rng() % 200; i < n; ++i) {
                text += static_cast<char16_t>(0x21 + rng() % 40); // repeated characters too
            }
            KeyRun run(in);
            const Member forward = memberOf(member, false);
            const Member inverse = memberOf(member, true);
            const Text there = forward(*run.s, run.ui, text);
            EXPECT_EQ(there.size(), text.size());
            EXPECT_EQ(inverse(*run.s, run.ui, there), text) << member;
            // The inverse comes first here, so each member is shown to undo the other in both
            // orders.
            EXPECT_EQ(forward(*run.s, run.ui, inverse(*run.s, run.ui, text)), text) << member;
        }
    }
}

// A text exactly as long as the longest cut works; one character shorter
// raises InvalidArgument in the first round, after its pump.
TEST(KeyTranspose, TheShortestTexts) {
    std::mt19937 rng(9);
    for (int member = 1; member <= 4; ++member) {
        for (bool inverse : {false, true}) {
            for (int round = 0; round < 8; ++round) {
                Inputs in = randomInputs(rng, 99);
                // At least 10, so that pair 2 has 19 rounds or more even with an empty key.
                // Without a round nothing would be cut, and the short text would not raise.
                in.keyParameter = static_cast<uint8_t>(10 + rng() % 90);
                const int n = shortest(member, in);
                KeyRun ok(in);
                EXPECT_NO_THROW(
                    memberOf(member, inverse)(*ok.s, ok.ui, distinctText(static_cast<size_t>(n))));
                KeyRun tooShort(in);
                try {
                    memberOf(member, inverse)(*tooShort.s, tooShort.ui,
                                              distinctText(static_cast<size_t>(n - 1)));
                    ADD_FAILURE() << "member " << member << " took " << n - 1 << " characters";
                } catch (const RuntimeError& e) {
                    EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
                }
                // The first round pumps before it cuts, so the error comes after exactly one pump.
                EXPECT_EQ(tooShort.ui.pumpCount(), 1u);
            }
        }
    }
}

TEST(KeyTranspose, PairTwoWithoutRoundsKeepsEvenTheEmptyText) {
    // The empty key gives -1 rounds and the one-character key 0; neither runs a round.
    for (const Text& key : {Text(), Text(u"x")}) {
        Inputs in;
        in.key = key; // KeyParameter 0: 2·0 + K − 1 ≤ 0 rounds
        KeyRun run(in);
        EXPECT_EQ(KeyTranspose2(*run.s, run.ui, u""), u"");
        // Two characters are fewer than the cuts need, yet the text comes back unchanged because
        // no move is made.
        EXPECT_EQ(KeyUntranspose2(*run.s, run.ui, u"ab"), u"ab");
        EXPECT_EQ(run.ui.pumpCount(), 0u);
    }
    Inputs two;
    // Two characters and KeyParameter 0 give 0 + 2 - 1 = 1 round, which is enough for the empty
    // text to raise.
    two.key = u"xy"; // one round
    KeyRun run(two);
    EXPECT_THROW(KeyTranspose2(*run.s, run.ui, u""), RuntimeError);
}

// A + B = 6 takes the cut 4, not 5; the setup bytes are summed as a byte.
TEST(KeyTranspose, TheFourthPairsCutAndItsByteSum) {
    Inputs in;
    in.key = Text(8, u'q'); // A = 5; B = 1 with both bytes 0
    in.keyParameter = 10;
    KeyRun run(in);
    // Four characters pass only if the cut is 4; a cut of 5, which an even sum would otherwise
    // take, would raise here.
    EXPECT_NO_THROW(KeyTranspose4(*run.s, run.ui, u"abcd"));
    EXPECT_THROW(KeyTranspose4(*run.s, run.ui, u"abc"), RuntimeError);

    // 200 + 56 = 256 is the smallest sum that no longer fits a byte.
    in.setupA = 200;
    in.setupB = 56;
    KeyRun overflow(in);
    try {
        KeyUntranspose4(*overflow.s, overflow.ui, distinctText(10));
        ADD_FAILURE() << "a byte sum of 256 went through";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Overflow);
    }
    // The sum is formed before the first round, so the error comes before any pump.
    EXPECT_EQ(overflow.ui.pumpCount(), 0u);
}

// The members take the key code the command took (Session::KeyCode), never
// the key box: what the box holds, before or during a member, changes nothing.
TEST(KeyTranspose, TheKeyCodeIsTheSessionsNeverTheBox) {
    Inputs in;
    in.key = u"first key";
    in.keyParameter = 12;
    KeyRun edited(in);
    edited.ui.setKeyCodeText(u"the box's key");
    // KeyTranspose1 runs first and has 12 + 9 + 2 = 23 rounds, so the box changes in the middle of
    // it and keeps the new text for the members after it.
    edited.ui.atPump(2, [&] { edited.ui.setKeyCodeText(u"another, longer key code"); });
    KeyRun plain(in);
    const Text text = distinctText(30);
    for (bool inverse : {false, true}) {
        for (int m = 1; m <= 4; ++m) {
            const Member member = memberOf(m, inverse);
            // Both runs hold the same session fields and differ only in the box, so a member that
            // read the box would give different texts here.
            EXPECT_EQ(member(*edited.s, edited.ui, text), member(*plain.s, plain.ui, text)) << m;
        }
    }
}

TEST(KeyTranspose, TheRelaysReturnWhatTheMembersReturn) {
    Inputs in;
    in.key = u"relay key code";
    in.keyParameter = 31;
    KeyRun run(in);
    const Text text = distinctText(17);
    // One run can serve both calls because no stop is set, so the relay's call leaves no flag that
    // would end the member's early.
    EXPECT_EQ(RelayKeyTranspose1(*run.s, run.ui, text), KeyTranspose1(*run.s, run.ui, text));
    EXPECT_EQ(RelayKeyUntranspose1(*run.s, run.ui, text), KeyUntranspose1(*run.s, run.ui, text));
    EXPECT_EQ(RelayKeyTranspose2(*run.s, run.ui, text), KeyTranspose2(*run.s, run.ui, text));
    EXPECT_EQ(RelayKeyUntranspose2(*run.s, run.ui, text), KeyUntranspose2(*run.s, run.ui, text));
    EXPECT_EQ(RelayKeyTranspose1Chain, RelayChain::plain(19));
    EXPECT_EQ(RelayKeyUntranspose1Chain, RelayChain::plain(19));
    EXPECT_EQ(RelayKeyTranspose2Chain, RelayChain::plain(19));
    EXPECT_EQ(RelayKeyUntranspose2Chain, RelayChain::plain(19));
    EXPECT_EQ(RelayKeyTransposeMix2Chain, RelayChain::plain(49));
    EXPECT_EQ(RelayKeyUntransposeMix2Chain, RelayChain::plain(49));
}

} // namespace
} // namespace korimaru
