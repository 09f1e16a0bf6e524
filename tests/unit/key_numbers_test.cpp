// The key numbers and the key checksum: values worked by hand from their
// steps with the committed constants, and a literal model of the steps
// against the procedures over other constants (random hidden digit strings),
// where the sums turn negative, the number bytes and the checksum overflow and
// the reversed sum replaces the key number or not.

#include "generated/KeyNumbersPlan.h"
#include "key/KeyChecksum.h"
#include "key/KeyNumbers.h"
#include "key/generated/KeyNumbersWalks.h"
#include "runtime/Number.h"
#include "support/FakeUi.h"
#include "support/RandomTables.h"
#include "support/StartedSession.h"
#include "unit/RaisedKind.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;
using testing::holdsWithoutRaising;
using testing::raisedKind;
using testing::randomTablesSession;
using testing::targetSession;

// ---- With the committed constants, worked by hand ----

TEST(KeyNumbers, TheConstantsTheHandWorkedValuesUse) {
    const auto& p = KeyNumbersPlan;
    EXPECT_EQ(p.KeyCharPosA1, 4);
    EXPECT_EQ(p.KeyAddendA1, 64015);
    EXPECT_EQ(p.KeyCharPosA2, 3);
    EXPECT_EQ(p.KeyAddendA2, 99962);
    EXPECT_EQ(p.NumberBytePosA, 6);
    EXPECT_EQ(p.NumberByteLenA, 2);
    EXPECT_EQ(p.NumberByteAddA, 0);
    EXPECT_EQ(p.ReplaceLimitA, 9);
    EXPECT_EQ(p.KeyCharPosB2, 1);
    EXPECT_EQ(p.KeyAddendB2, 48074);
    EXPECT_EQ(p.NumberBytePosB, 2);
    EXPECT_EQ(p.NumberByteAddB, 2);
    EXPECT_EQ(p.ReplaceLimitB, 6);
    EXPECT_EQ(p.ChecksumReadA - p.ChecksumReadB, 3);
    EXPECT_EQ(p.KeyStartIndex, 1);
    EXPECT_EQ(p.ChecksumAddend, 50007);
    EXPECT_EQ(Text(p.ChecksumPatternText), u"00000");
    EXPECT_EQ(p.ChecksumFirstPos, 3);
    EXPECT_EQ(p.ChecksumLastPos, 4);
    EXPECT_EQ(p.ChecksumReadLength, 1);
}

struct KeyNumbersCase {
    Text key;
    Text numberA;
    uint8_t byteA;
    Text numberB;
    uint8_t byteB;
};

// A: the first sum (character 4 + 64015) reversed, plus the byte, is the key
// number (at most 7 digits, within the limit 9); the byte is the piece at 6 of
// the second sum (character 3 + 99962): its sixth digit, or 0 when it has
// five. B: the second sum (character 1 + 48074) is the key number (it is never
// at most the limit 6); the byte is its second digit + 2.
const KeyNumbersCase kKeyNumbersCases[] = {
    // 'd' 100: 64115 -> "51146"; 'c' 99: 100061 -> "1"; 'a' 97: 48171
    {u"abcdefg", u"51147", 1, u"48171", 10},
    // a key of exactly four characters reads its last one
    {u"abcd", u"51147", 1, u"48171", 10},
    // a blank 32 at 3: 99994 has no sixth digit
    {u"ab defg", u"51146", 0, u"48171", 10},
    // too short for 4: a blank, 64047 -> "74046"
    {u"abc", u"74047", 1, u"48171", 10},
    {u"abc ", u"74047", 1, u"48171", 10},
    // 'A' 65: 64080 -> "08046": the leading zero counts for nothing
    {u"abcAe", u"8047", 1, u"48171", 10},
    // 'z' 122 at 3: 100084 -> "4"
    {u"abzdefg", u"51150", 4, u"48171", 10},
    // U+FF71 counts -143: 63872 -> "27836"; B: 47931
    {u"\xFF71"
     u"bc\xFF71"
     u"e",
     u"27837", 1, u"47931", 9},
    // U+8000 counts -32768: A's second sum 67194 has five digits; B: 15306,
    // and B's first sum -6188 is negative (its reversal is never used)
    {u"\x8000"
     u"b\x8000"
     u"de",
     u"51146", 0, u"15306", 7},
    // U+30A2 counts 12450: B: 60524
    {u"\x30A2"
     u"bcde",
     u"51147", 1, u"60524", 2},
    // U+7FFF counts 32767: 96782 -> "28769"
    {u"abc\x7FFF"
     u"e",
     u"28770", 1, u"48171", 10},
};

TEST(KeyNumbers, HandWorkedValues) {
    auto s = targetSession();
    for (const auto& c : kKeyNumbersCases) {
        SCOPED_TRACE(toUtf8(c.key));
        s->NumberByteA = 200;
        s->NumberByteB = 200;
        EXPECT_EQ(KeyNumberA(*s, c.key), c.numberA);
        EXPECT_EQ(s->NumberByteA, c.byteA);
        EXPECT_EQ(RelayKeyNumberB(*s, c.key), c.numberB);
        EXPECT_EQ(s->NumberByteB, c.byteB);
        EXPECT_EQ(RelayKeyNumberA(*s, c.key), c.numberA);
    }
}

struct ChecksumCase {
    Text key;
    int16_t result;
    int16_t value; // KeyChecksumValue: without the length
};

// 3, plus for every character the third and fourth digits of its code + 50007.
const ChecksumCase kChecksumCases[] = {
    // 50104 .. 50109 add 1 each, 'g' 50110 adds 2
    {u"abcdefg", 18, 11},
    // U+FF71: 49864 adds 14
    {u"\xFF71\xFF71\xFF71\xFF71\xFF71", 78, 73},
    // U+8000: 17239 adds 5; U+7FFF: 82774 adds 14; a blank: 50039 adds 3
    {u"\x8000\x7FFF   ", 36, 31},
    // U+6F22: 78457 adds 9; U+5B57: 73390 adds 12
    {u"\x6F22\x5B57", 26, 24},
    // a character beyond U+FFFF takes two rounds: U+D83D 39828 adds 10,
    // U+DE00 41303 adds 3
    {u"\xD83D\xDE00", 18, 16},
    {u"x", 7, 6}, // 50127 adds 3
};

TEST(KeyChecksum, HandWorkedValues) {
    auto s = targetSession();
    for (const auto& c : kChecksumCases) {
        SCOPED_TRACE(toUtf8(c.key));
        FakeUi ui;
        s->KeyChecksumValue = -999;
        EXPECT_EQ(KeyChecksum(*s, ui, c.key), c.result);
        EXPECT_EQ(s->KeyChecksumValue, c.value);
        EXPECT_EQ(ui.pumpCount(), c.key.size()); // one pump a round, a round a character
        EXPECT_EQ(RelayKeyChecksum(*s, ui, c.key), numberText(c.result));
    }
}

// ---- A literal model of the steps, over other constants ----

// A sum formatted with "00000": five digits at least, a minus sign in front.
Text fiveDigitForm(int32_t sum) {
    Text digits = numberText(static_cast<int64_t>(sum < 0 ? -int64_t{sum} : sum));
    while (digits.size() < 5) {
        digits.insert(digits.begin(), u'0');
    }
    return sum < 0 ? u"-" + digits : digits;
}

// The leading digits of a text, read as a number (0 when there are none).
double leadingDigits(const Text& t) {
    double v = 0;
    for (char16_t c : t) {
        if (c < u'0' || c > u'9') {
            break;
        }
        v = v * 10 + (c - u'0');
    }
    return v;
}

int32_t codeOf(const Text& slot) {
    const char16_t c = slot.empty() ? u' ' : slot[0];
    return c >= 0x8000 ? c - 65536 : c;
}

struct KeyNumberOutcome {
    std::optional<Text> number; // none: the call raises Overflow
    int32_t byte;               // the number byte after the call (-1: unchanged)
    bool firstSumNegative = false;
    bool replaced = false;
    // Which range check raised: the piece read from the second sum, or the
    // byte once its addend is added.
    bool pieceOutOfRange = false;
    bool addendOverflow = false;
};

KeyNumberOutcome keyNumberModel(Session& s, const Text& key, bool twinA) {
    const auto w = [&](const WalkDef& a, const WalkDef& b) { return s.walk(twinA ? a : b); };
    KeyNumberOutcome out{std::nullopt, -1};
    const Text slot1 = mid(key, static_cast<int64_t>(w(kWalkKeyCharPosA1, kWalkKeyCharPosB1)),
                           static_cast<int64_t>(w(kWalkKeyCharLenA1, kWalkKeyCharLenB1)));
    const int32_t sum1 =
        codeOf(slot1) + static_cast<int32_t>(w(kWalkKeyAddendA1, kWalkKeyAddendB1));
    out.firstSumNegative = sum1 < 0;
    const Text reversedSumText = reversed(fiveDigitForm(sum1));
    const Text slot2 =
        mid(key, static_cast<int64_t>(w(kWalkKeyCharPosA2, kWalkKeyCharPosB2)), int64_t{1});
    const int32_t sum2 =
        codeOf(slot2) + static_cast<int32_t>(w(kWalkKeyAddendA2, kWalkKeyAddendB2));
    const Text sumText = fiveDigitForm(sum2);
    const int64_t pieceLength =
        twinA ? static_cast<int64_t>(s.walk(kWalkNumberByteLenA)) : int64_t{1};
    const double piece = readNumber(mid(
        sumText, static_cast<int64_t>(w(kWalkNumberBytePosA, kWalkNumberBytePosB)), pieceLength));
    if (piece < 0 || piece > 255) {
        out.pieceOutOfRange = true;
        return out;
    }
    out.byte = static_cast<int32_t>(piece);
    const double adjusted = out.byte + w(kWalkNumberByteAddA, kWalkNumberByteAddB);
    if (adjusted > 255) {
        out.addendOverflow = true;
        return out;
    }
    out.byte = static_cast<int32_t>(adjusted);
    const double limit = w(kWalkReplaceLimitA, kWalkReplaceLimitB);
    const double reversedSum = leadingDigits(reversedSumText) + out.byte;
    const double measure = twinA ? static_cast<double>(numberText(reversedSum).size())
                                 : static_cast<double>(sum2) + out.byte;
    out.replaced = limit >= measure;
    out.number = numberText(static_cast<int64_t>(out.replaced ? reversedSum : sum2));
    return out;
}

// Constants with which the twin can run at all: every walk gives a value and
// every position is 1 or more (otherwise every key code fails alike).
bool keyNumberConstantsUsable(Session& s, bool twinA) {
    return holdsWithoutRaising(s, [twinA](Session& t) {
        const auto w = [&](const WalkDef& a, const WalkDef& b) { return t.walk(twinA ? a : b); };
        return w(kWalkKeyCharPosA1, kWalkKeyCharPosB1) >= 1 &&
               w(kWalkKeyCharLenA1, kWalkKeyCharLenB1) >= 0 &&
               w(kWalkKeyCharPosA2, kWalkKeyCharPosB2) >= 1 &&
               w(kWalkNumberBytePosA, kWalkNumberBytePosB) >= 1 &&
               (!twinA || t.walk(kWalkNumberByteLenA) >= 0) &&
               w(kWalkKeyAddendA1, kWalkKeyAddendB1) <= 99999 &&
               w(kWalkKeyAddendA2, kWalkKeyAddendB2) <= 99999 &&
               w(kWalkNumberByteAddA, kWalkNumberByteAddB) <= 255 &&
               w(kWalkReplaceLimitA, kWalkReplaceLimitB) >= 0;
    });
}

const char16_t kKeyCharPool[] = {u'a',      u' ',      u'0',      u'9',      u'\x01',   u'\x30A2',
                                 u'\x7FFF', u'\x8000', u'\x8001', u'\xFF71', u'\xFFFF', u'Z'};

Text randomKey(std::mt19937_64& rng, int lo, int hi) {
    const int n = lo + static_cast<int>(rng() % static_cast<uint64_t>(hi - lo + 1));
    Text key;
    for (int i = 0; i < n; ++i) {
        if (rng() % 3 == 0) {
            key += kKeyCharPool[rng() % std::size(kKeyCharPool)];
        } else {
            key += static_cast<char16_t>(rng() % 65536);
        }
    }
    return key;
}

// A key code whose second character makes NumberByteA overflow only when its
// addend is added, when the constants allow one (NumberByteB cannot).
std::optional<Text> keyOverflowingByTheAddend(Session& s) {
    const auto pos2 = static_cast<size_t>(s.walk(kWalkKeyCharPosA2));
    Text key(std::max<size_t>(pos2, 38), u'a');
    for (int32_t code = 0; code < 65536; ++code) {
        key[pos2 - 1] = static_cast<char16_t>(code);
        if (keyNumberModel(s, key, true).addendOverflow) {
            return key;
        }
    }
    return std::nullopt;
}

// A key code whose second sum lies at or below KeyNumberB's limit while the
// sum plus the number byte lies above it: the byte alone decides that the
// number stays the sum. Keys whose sum is far from the limit never tell the
// two measures apart. None when the constants leave no such character.
std::optional<Text> keyInTheReplaceWindowB(Session& s) {
    const auto pos2 = static_cast<size_t>(s.walk(kWalkKeyCharPosB2));
    const double limit = s.walk(kWalkReplaceLimitB);
    const auto addend2 = static_cast<int32_t>(s.walk(kWalkKeyAddendB2));
    Text key(std::max<size_t>(pos2, 38), u'a');
    for (int32_t code = 0; code < 65536; ++code) {
        key[pos2 - 1] = static_cast<char16_t>(code);
        const int32_t sum2 = codeOf(Text(1, key[pos2 - 1])) + addend2;
        if (sum2 > limit) {
            continue;
        }
        const KeyNumberOutcome m = keyNumberModel(s, key, false);
        if (m.number && sum2 + m.byte > limit) {
            return key;
        }
    }
    return std::nullopt;
}

TEST(KeyNumbers, FollowTheirStepsOverOtherConstants) {
    int tables = 0;
    int negativeFirstSums = 0;
    int replaced[2] = {0, 0};
    int kept[2] = {0, 0};
    int pieceOutOfRange = 0;
    int addendOverflows = 0;
    int replaceWindowsB = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        auto s = randomTablesSession(seed);
        for (const bool twinA : {true, false}) {
            if (!keyNumberConstantsUsable(*s, twinA)) {
                continue;
            }
            ++tables;
            std::mt19937_64 rng(seed * 2 + twinA);
            std::vector<Text> keys;
            for (int k = 0; k < 40; ++k) {
                keys.push_back(randomKey(rng, 1, 38));
            }
            if (addendOverflows == 0 && twinA) {
                if (const auto key = keyOverflowingByTheAddend(*s)) {
                    keys.push_back(*key);
                }
            }
            if (!twinA) {
                if (const auto key = keyInTheReplaceWindowB(*s)) {
                    keys.push_back(*key);
                    ++replaceWindowsB;
                }
            }
            for (const Text& key : keys) {
                SCOPED_TRACE(::testing::Message() << "seed " << seed << " twin " << twinA);
                const KeyNumberOutcome m = keyNumberModel(*s, key, twinA);
                uint8_t& byte = twinA ? s->NumberByteA : s->NumberByteB;
                byte = 213;
                const auto run = [&] { return twinA ? KeyNumberA(*s, key) : KeyNumberB(*s, key); };
                if (m.number) {
                    ASSERT_EQ(run(), *m.number);
                    ++(m.replaced ? replaced : kept)[twinA];
                } else {
                    ASSERT_EQ(raisedKind(run), ErrorKind::Overflow);
                    ++(m.pieceOutOfRange ? pieceOutOfRange : addendOverflows);
                }
                ASSERT_EQ(byte, m.byte < 0 ? 213 : m.byte);
                negativeFirstSums += m.firstSumNegative;
            }
        }
    }
    // The constants reached every branch of the steps.
    EXPECT_GT(tables, 40);
    EXPECT_GT(negativeFirstSums, 0);
    for (int twin = 0; twin < 2; ++twin) {
        EXPECT_GT(replaced[twin], 0) << twin;
        EXPECT_GT(kept[twin], 0) << twin;
    }
    EXPECT_GT(pieceOutOfRange, 0);
    EXPECT_GT(addendOverflows, 0);
    EXPECT_GT(replaceWindowsB, 0);
}

struct ChecksumOutcome {
    std::optional<int16_t> result; // none: the call raises Overflow
    int32_t value;                 // KeyChecksumValue after the call
    int32_t rounds = 0;
    bool negativeRead = false;
    bool negativeValue = false;
    bool readOverflows = false; // a read carried the running sum out of range
};

// One round's reads of the checksum text of a character code.
std::vector<double> checksumReads(Session& s, int32_t code) {
    const double charSum = code + s.walk(kWalkChecksumAddend);
    const Text text = formatNumber(charSum, s.walkText(kWalkChecksumPattern));
    const auto last = static_cast<int32_t>(s.walk(kWalkChecksumLastPos));
    const auto first = static_cast<int32_t>(s.walk(kWalkChecksumFirstPos));
    std::vector<double> reads;
    for (int32_t pos = first; pos <= last; ++pos) {
        reads.push_back(
            readNumber(mid(text, pos, static_cast<int64_t>(s.walk(kWalkChecksumReadLength)))));
    }
    return reads;
}

ChecksumOutcome checksumModel(Session& s, const Text& key) {
    ChecksumOutcome out{std::nullopt, static_cast<int32_t>(s.walk(kWalkChecksumReadA) -
                                                           s.walk(kWalkChecksumReadB))};
    const auto keyLength = static_cast<int32_t>(key.size());
    for (auto index = static_cast<int32_t>(s.walk(kWalkKeyStartIndex)); index <= keyLength;
         ++index) {
        ++out.rounds;
        const Text piece = mid(key, index, static_cast<int64_t>(s.walk(kWalkKeyReadLength)));
        for (const double read : checksumReads(s, codeOf(piece))) {
            out.negativeRead |= read < 0;
            const double next = out.value + read;
            if (next < -32768 || next > 32767) {
                out.readOverflows = true;
                return out;
            }
            out.value = static_cast<int32_t>(next);
            out.negativeValue |= out.value < 0;
        }
    }
    const int32_t result = keyLength + out.value;
    if (result >= -32768 && result <= 32767) {
        out.result = static_cast<int16_t>(result);
    }
    return out;
}

bool checksumConstantsUsable(Session& s) {
    return holdsWithoutRaising(s, [](Session& t) {
        const double start = t.walk(kWalkChecksumReadA) - t.walk(kWalkChecksumReadB);
        const double first = t.walk(kWalkChecksumFirstPos);
        const double last = t.walk(kWalkChecksumLastPos);
        t.walkText(kWalkChecksumPattern);
        return start >= -32768 && start <= 32767 && t.walk(kWalkKeyStartIndex) >= 1 &&
               t.walk(kWalkKeyReadLength) >= 1 && t.walk(kWalkChecksumAddend) <= 99999 &&
               first <= 255 && last <= 255 && (first > last || (first >= 1 && last <= 254)) &&
               t.walk(kWalkChecksumReadLength) >= 0;
    });
}

// A key code whose checksum, with the usable constants of `s`, lands within
// its length below 32,767, so that only the length lifts the result past it;
// built from characters whose rounds add a positive amount.
std::optional<Text> keyJustBelowTheTop(Session& s) {
    std::vector<std::pair<double, char16_t>> adds;
    for (int32_t code = 0x20; code < 0xD800; code += 7) {
        double sum = 0;
        for (const double read : checksumReads(s, codeOf(Text(1, static_cast<char16_t>(code))))) {
            sum += read;
        }
        if (sum > 0) {
            adds.emplace_back(sum, static_cast<char16_t>(code));
        }
    }
    if (adds.empty()) {
        return std::nullopt;
    }
    std::sort(adds.begin(), adds.end());
    double value = s.walk(kWalkChecksumReadA) - s.walk(kWalkChecksumReadB);
    // The characters before the first round count only in the length.
    Text key(static_cast<size_t>(s.walk(kWalkKeyStartIndex)) - 1, u'a');
    constexpr double top = 32767;
    // The largest add that still fits, until the sum lies in (32767 - length, 32767].
    for (auto it = adds.rbegin(); it != adds.rend() && key.size() < 38;) {
        if (value + it->first <= top) {
            key += it->second;
            value += it->first;
            if (value > top - static_cast<double>(key.size())) {
                return key;
            }
        } else {
            ++it;
        }
    }
    return std::nullopt;
}

TEST(KeyChecksum, FollowsItsStepsOverOtherConstants) {
    int tables = 0;
    int negativeReads = 0;
    int negativeValues = 0;
    int overflows = 0;
    int lengthOverflows = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        auto s = randomTablesSession(seed);
        if (!checksumConstantsUsable(*s)) {
            continue;
        }
        ++tables;
        std::mt19937_64 rng(seed);
        std::vector<Text> keys;
        for (int k = 0; k < 30; ++k) {
            keys.push_back(randomKey(rng, 1, 38));
        }
        if (const auto top = keyJustBelowTheTop(*s)) {
            keys.push_back(*top);
        }
        for (const Text& key : keys) {
            SCOPED_TRACE(::testing::Message() << "seed " << seed);
            const ChecksumOutcome m = checksumModel(*s, key);
            FakeUi ui;
            s->KeyChecksumValue = 4321;
            if (m.result) {
                ASSERT_EQ(KeyChecksum(*s, ui, key), *m.result);
            } else {
                ASSERT_EQ(raisedKind([&] { KeyChecksum(*s, ui, key); }), ErrorKind::Overflow);
                ++overflows;
                lengthOverflows += !m.readOverflows;
            }
            ASSERT_EQ(s->KeyChecksumValue, m.value);
            ASSERT_EQ(ui.pumpCount(), static_cast<uint64_t>(m.rounds));
            negativeReads += m.negativeRead;
            negativeValues += m.negativeValue || (m.result && *m.result < 0);
        }
    }
    EXPECT_GT(tables, 20);
    EXPECT_GT(negativeReads, 0);
    EXPECT_GT(negativeValues, 0);
    EXPECT_GT(overflows, 0);
    EXPECT_GT(lengthOverflows, 0);
}

} // namespace
} // namespace korimaru
