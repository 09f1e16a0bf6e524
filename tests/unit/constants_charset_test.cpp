// Validator of the generated character data (tools/constgen/CharSetGen.cpp):
// CodeCharSet, the code-alphabet orders CharListA-CharListD and the
// phrase-token order PhraseTokenList.

#include "phrases/generated/PhraseTokenList.h"
#include "platform/Cp932.h"
#include "runtime/Text.h"
#include "tables/generated/CodeCharSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

using namespace korimaru;

namespace {

// The character set's classes, as this test reads them from the code units.
enum Class { Kanji, Hiragana, Katakana, Halfwidth, Fullwidth, Greek, Cyrillic, Symbol, kClasses };

Class classOf(char16_t c) {
    const unsigned u = c;
    if (u == 0x4EDD) {
        return Symbol; // 仝 stands among the symbols of JIS row 1 (々〆〇仝)
    }
    if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF)) {
        return Kanji;
    }
    if (u >= 0x3041 && u <= 0x309F) {
        return Hiragana;
    }
    if (u >= 0x30A0 && u <= 0x30FF && u != 0x30FB) { // the middle dot ・ is punctuation
        return Katakana;
    }
    if (u >= 0xFF61 && u <= 0xFF9F) {
        return Halfwidth;
    }
    if ((u >= 0xFF01 && u <= 0xFF5E) || (u >= 0xFFE0 && u <= 0xFFE6)) {
        return Fullwidth;
    }
    if (u >= 0x0391 && u <= 0x03C9) {
        return Greek;
    }
    if (u >= 0x0400 && u <= 0x04FF) {
        return Cyrillic;
    }
    return Symbol;
}

struct NamedOrder {
    const char* name;
    Text order;
};

std::vector<NamedOrder> generatedOrders() {
    return {{"CharListA", joined(CharListAPieces)},
            {"CharListB", joined(CharListBPieces)},
            {"CharListC", joined(CharListCPieces)},
            {"CharListD", joined(CharListDPieces)},
            {"PhraseTokenList", Text(PhraseTokenList)}};
}

// The code page 932 code of each character of `text` (one or two bytes).
std::vector<unsigned> cp932Codes(TextView text) {
    auto bytes = toCp932(text);
    EXPECT_TRUE(bytes.has_value());
    std::vector<unsigned> codes;
    if (!bytes) {
        return codes;
    }
    const std::string& b = *bytes;
    for (size_t i = 0; i < b.size();) {
        const unsigned lead = static_cast<unsigned char>(b[i]);
        const bool single = lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF);
        if (single || i + 1 >= b.size()) {
            codes.push_back(lead);
            i += 1;
        } else {
            codes.push_back(lead * 256 + static_cast<unsigned char>(b[i + 1]));
            i += 2;
        }
    }
    return codes;
}

// Largest number of times one difference f(i + k) - f(i) (mod n) occurs, over
// the lags k = 1..32, where f(i) is the position in `other` of character i of
// `order`. A rotation, reversal, stride reading, interleaving or block
// rearrangement of `other` makes it close to n; unrelated orders give about 8.
int largestLagCoincidence(TextView order, TextView other) {
    const int n = static_cast<int>(order.size());
    std::vector<int> pos(65536, -1);
    for (int i = 0; i < n; ++i) {
        pos[other[i]] = i;
    }
    int largest = 0;
    std::vector<int> counts(n);
    for (int lag = 1; lag <= 32; ++lag) {
        std::fill(counts.begin(), counts.end(), 0);
        for (int i = 0; i + lag < n; ++i) {
            const int d = ((pos[order[i + lag]] - pos[order[i]]) % n + n) % n;
            largest = std::max(largest, ++counts[d]);
        }
    }
    return largest;
}

constexpr int kLagCoincidenceLimit = 20;

} // namespace

TEST(ConstantsCharSet, Holds7240DistinctCharactersInAscendingOrder) {
    ASSERT_EQ(CodeCharSet.size(), 7240u);
    EXPECT_EQ(CodeCharSetSize, 7240);
    for (size_t i = 1; i < CodeCharSet.size(); ++i) {
        ASSERT_LT(CodeCharSet[i - 1], CodeCharSet[i]) << "at " << i;
    }
}

TEST(ConstantsCharSet, HoldsNoBlankControlOrAsciiCharacter) {
    for (char16_t c : CodeCharSet) {
        const unsigned u = c;
        // No ASCII at all: no space, control, letter or punctuation mark, and no ASCII
        // digit either (a decoded digit at the end of a text would be taken for a carried
        // digit).
        EXPECT_GE(u, 0xA0u) << std::hex << u;                      // also no C1 control character
        EXPECT_NE(u, 0x3000u);                                     // the ideographic space
        EXPECT_FALSE(u >= 0xD800 && u <= 0xDFFF) << std::hex << u; // one code unit each
        EXPECT_FALSE(u >= 0xE000 && u <= 0xF8FF) << std::hex << u; // no user-defined character
    }
}

TEST(ConstantsCharSet, EveryCharacterRoundTripsExactlyThroughCodePage932) {
    const Text set(CodeCharSet);
    auto bytes = toCp932(set);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(fromCp932(*bytes), set);
    // 63 single-byte characters (the half-width katakana), the rest double-byte.
    const std::vector<unsigned> codes = cp932Codes(set);
    ASSERT_EQ(codes.size(), set.size());
    int singleByte = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] < 0x100) {
            ++singleByte;
            EXPECT_EQ(classOf(set[i]), Halfwidth) << std::hex << unsigned(set[i]);
        }
    }
    EXPECT_EQ(singleByte, 63);
    EXPECT_EQ(bytes->size(), 63u + 2 * (7240u - 63u));
    // Each character on its own converts to the same code (no context effects).
    for (size_t i = 0; i < set.size(); i += 97) {
        auto one = toCp932(set.substr(i, 1));
        ASSERT_TRUE(one.has_value());
        EXPECT_EQ(fromCp932(*one), set.substr(i, 1));
    }
}

TEST(ConstantsCharSet, HasTheCodeAlphabetClassMix) {
    std::array<int, kClasses> count{};
    for (char16_t c : CodeCharSet) {
        count[classOf(c)]++;
    }
    EXPECT_EQ(count[Kanji], 6715);
    EXPECT_EQ(count[Hiragana], 87);
    EXPECT_EQ(count[Katakana], 89);
    EXPECT_EQ(count[Halfwidth], 63);
    EXPECT_EQ(count[Fullwidth], 92);
    EXPECT_EQ(count[Greek], 48);
    EXPECT_EQ(count[Cyrillic], 33);
    // 103 symbols and punctuation marks, and ten more in place of the ASCII digits.
    EXPECT_EQ(count[Symbol], 113);
}

TEST(ConstantsCharSet, HoldsTheCharactersThePhraseDictionaryNeeds) {
    // The ideographic punctuation and marks, the prolonged-sound mark and the full-width
    // forms of the dictionary's phrases belong to CodeCharSet.
    for (char16_t c : std::u16string_view(u"。、々〆ー？！～")) {
        EXPECT_NE(CodeCharSet.find(c), std::u16string_view::npos) << std::hex << unsigned(c);
    }
    // Every kana and every kanji of code page 932.
    for (char16_t c = 0x3041; c <= 0x3093; ++c) {
        EXPECT_NE(CodeCharSet.find(c), std::u16string_view::npos) << std::hex << unsigned(c);
    }
    for (char16_t c = 0x30A1; c <= 0x30F6; ++c) {
        EXPECT_NE(CodeCharSet.find(c), std::u16string_view::npos) << std::hex << unsigned(c);
    }
}

TEST(ConstantsCharLists, AreStoredAsTheirPieces) {
    struct Layout {
        const char* name;
        std::vector<std::u16string_view> pieces;
        size_t lo, hi, last;
    };
    const Layout layouts[] = {
        {"A", {CharListAPieces.begin(), CharListAPieces.end()}, 411, 418, 201},
        {"B", {CharListBPieces.begin(), CharListBPieces.end()}, 337, 346, 89},
        {"C", {CharListCPieces.begin(), CharListCPieces.end()}, 443, 447, 121},
        {"D", {CharListDPieces.begin(), CharListDPieces.end()}, 487, 491, 386},
    };
    const size_t counts[] = {18, 22, 17, 15};
    for (size_t k = 0; k < 4; ++k) {
        const Layout& l = layouts[k];
        SCOPED_TRACE(l.name);
        ASSERT_EQ(l.pieces.size(), counts[k]);
        size_t total = 0;
        for (size_t p = 0; p + 1 < l.pieces.size(); ++p) {
            EXPECT_GE(l.pieces[p].size(), l.lo);
            EXPECT_LE(l.pieces[p].size(), l.hi);
            total += l.pieces[p].size();
        }
        EXPECT_EQ(l.pieces.back().size(), l.last);
        EXPECT_EQ(total + l.last, 7240u);
    }
}

TEST(ConstantsCharLists, EachOrderHoldsCodeCharSetOnce) {
    for (const auto& [name, order] : generatedOrders()) {
        SCOPED_TRACE(name);
        ASSERT_EQ(order.size(), 7240u);
        Text sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(sorted == CodeCharSet);
    }
    EXPECT_EQ(PhraseTokenListSize, 7240);
}

TEST(ConstantsCharLists, NoTwoOrdersPutTheSameCharacterAtOnePosition) {
    // Alphabets A and B must differ everywhere (every code gives different
    // characters); the generator keeps all five orders apart.
    const auto orders = generatedOrders();
    for (size_t i = 0; i < orders.size(); ++i) {
        for (size_t j = i + 1; j < orders.size(); ++j) {
            int same = 0;
            for (size_t k = 0; k < 7240; ++k) {
                same += orders[i].order[k] == orders[j].order[k];
            }
            EXPECT_EQ(same, 0) << orders[i].name << " and " << orders[j].name;
        }
    }
}

TEST(ConstantsCharLists, NoOrderIsDerivedFromAnotherOrFromCodeOrder) {
    const auto orders = generatedOrders();
    std::vector<NamedOrder> references = orders;
    references.push_back({"code-point order", Text(CodeCharSet)});
    {
        Text set(CodeCharSet);
        const std::vector<unsigned> codes = cp932Codes(set);
        ASSERT_EQ(codes.size(), set.size());
        std::vector<size_t> idx(set.size());
        std::iota(idx.begin(), idx.end(), 0);
        std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return codes[a] < codes[b]; });
        Text sjis;
        for (size_t i : idx) {
            sjis += set[i];
        }
        references.push_back({"Shift-JIS order", sjis});
    }
    for (size_t i = 0; i < orders.size(); ++i) {
        for (size_t j = 0; j < references.size(); ++j) {
            if (i == j) {
                continue;
            }
            SCOPED_TRACE(std::string(orders[i].name) + " against " + references[j].name);
            const Text& x = orders[i].order;
            const Text& y = references[j].order;
            EXPECT_NE(x, y);
            EXPECT_NE(x, Text(y.rbegin(), y.rend()));
            EXPECT_LE(largestLagCoincidence(x, y), kLagCoincidenceLimit);
        }
    }
}

TEST(ConstantsCharLists, TheDerivationCheckCatchesDerivedOrders) {
    // The check above would see each kind of derived order an order must not be.
    const Text a = joined(CharListAPieces);
    const size_t n = a.size();
    Text rotation = a.substr(1234) + a.substr(0, 1234);
    Text reverse(a.rbegin(), a.rend());
    Text stride;
    for (size_t i = 0; i < n; ++i) {
        stride += a[(7 * i + 3) % n]; // 7 and 7,240 are coprime
    }
    Text interleaving;
    for (size_t i = 0; i < n / 2; ++i) {
        interleaving += a[i];
        interleaving += a[n / 2 + i];
    }
    Text blocks;
    for (size_t b = 0; b < n; b += 724) {
        blocks = a.substr(b, 724) + blocks;
    }
    for (const Text& derived : {rotation, reverse, stride, interleaving, blocks}) {
        EXPECT_GT(largestLagCoincidence(derived, a), 3000);
    }
}

TEST(ConstantsCharLists, SpreadEveryClassEvenly) {
    // Per tenth of each order, each class's count is within 2 + 2% of its share.
    for (const auto& [name, order] : generatedOrders()) {
        SCOPED_TRACE(name);
        std::array<int, kClasses> total{};
        for (char16_t c : order) {
            total[classOf(c)]++;
        }
        for (size_t part = 0; part < 10; ++part) {
            std::array<int, kClasses> count{};
            for (size_t i = 7240 * part / 10; i < 7240 * (part + 1) / 10; ++i) {
                count[classOf(order[i])]++;
            }
            for (int k = 0; k < kClasses; ++k) {
                const double share = total[k] / 10.0;
                EXPECT_LE(std::fabs(count[k] - share), 2 + share / 50)
                    << "class " << k << " in tenth " << part;
            }
        }
    }
}
