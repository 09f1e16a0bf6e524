// CodeCharSet, the four code-alphabet orders CharListA-CharListD and the
// phrase-token order PhraseTokenList.
//
// The set: the code alphabets' class mix over the code page 932 round-trip
// repertoire, without ASCII digits (a decoded digit at the end of a text
// would be taken for a carried digit), so ten more double-byte characters,
// here ten more symbols, take their place:
//   6,715 kanji        every CJK ideograph of code page 932 (JIS levels 1-2 and
//                      the IBM/NEC-selected extension); 仝 counts as a symbol,
//                      as it stands in JIS row 1
//      87 hiragana     ぁ-ん and ゛゜ゝゞ (all of them)
//      89 katakana     ァ-ヶ and ーヽヾ (all but the middle dot ・)
//      63 half-width   U+FF61-U+FF9F (all of them)
//      92 full-width   U+FF01-U+FF5E and U+FFE0-U+FFE5 but eight whose code page
//                      932 mapping differs between converters or exists only in
//                      the IBM extension: ＂＇￤￠￡￢－＼
//      48 Greek        all of them
//      33 Cyrillic     the capitals А-Я and Ё
//     113 symbols      the 102 symbols of JIS rows 1-2 (U+3000 excepted), 仝 and
//                      ・ (104), and 9 drawn from the other symbols of code page
//                      932 (NEC row 13, IBM extension, box drawing)
//
// The orders: each spreads every class evenly over its length (a class of n
// members takes one slot in each of n equal stretches, at a random place in
// the stretch, its members in random order); no two of the five orders put
// the same character at the same position (A and B must differ everywhere, so
// that every code gives different characters in the two); each is checked to
// be no rotation, reversal, stride reading, interleaving or block
// rearrangement of another, nor of code-point or Shift-JIS order.

#include "CharClass.h"
#include "Generators.h"
#include "OrderChecks.h"
#include "Rng.h"

#include <algorithm>

namespace constgen {
namespace {

constexpr size_t kSetSize = 7240;
constexpr int kExtraSymbols = 9;
constexpr std::u16string_view kLeftOutFullwidth = u"＂＇￤￠￡￢－＼";
// Characters the phrase dictionary's classes use: they must be in the set.
constexpr std::u16string_view kDictionaryNeeds = u"。、々〆ー？！～";

// The self-checks' limit for largestLagCoincidence (unrelated orders give
// about 8-11; a derived order gives thousands); the validator test uses the same.
constexpr int kLagCoincidenceLimit = 20;

struct ListLayout {
    const char* name;
    int pieces; // including the closing piece
    int lo, hi; // length range of the pieces before the closing piece
    int last;   // length of the closing piece
};
constexpr std::array<ListLayout, 4> kLayouts = {{
    {"CharListA", 18, 411, 418, 201},
    {"CharListB", 22, 337, 346, 89},
    {"CharListC", 17, 443, 447, 121},
    {"CharListD", 15, 487, 491, 386},
}};

using Members = std::array<std::u16string, kCharClassCount>;

Members selectMembers(const std::vector<Cp932Char>& repertoire) {
    Members m;
    std::u16string otherSymbols;
    for (const Cp932Char& ch : repertoire) {
        const char16_t c = ch.unit;
        const CharClass cls = classify(c);
        switch (cls) {
        case CharClass::Excluded:
            break;
        case CharClass::Fullwidth:
            if (kLeftOutFullwidth.find(c) == std::u16string_view::npos) {
                m[static_cast<int>(cls)] += c;
            }
            break;
        case CharClass::Cyrillic:
            if (c == 0x0401 || (c >= 0x0410 && c <= 0x042F)) {
                m[static_cast<int>(cls)] += c;
            }
            break;
        case CharClass::Symbol:
            if (ch.doubleByte() && static_cast<unsigned char>(ch.bytes[0]) == 0x81) {
                m[static_cast<int>(cls)] += c; // JIS rows 1-2
            } else if (ch.doubleByte()) {
                otherSymbols += c;
            }
            break;
        default:
            if (cls == CharClass::HalfwidthKatakana || ch.doubleByte()) {
                m[static_cast<int>(cls)] += c;
            }
            break;
        }
    }
    require(m[static_cast<int>(CharClass::Symbol)].size() == 104,
            "JIS rows 1-2 should give 104 symbols");
    Rng rng = Rng::stream("CodeCharSet.symbols");
    rng.shuffle(otherSymbols);
    m[static_cast<int>(CharClass::Symbol)] += otherSymbols.substr(0, kExtraSymbols);

    const std::array<size_t, kCharClassCount> expected = {6715, 87, 89, 63, 92, 48, 33, 113};
    for (int k = 0; k < kCharClassCount; ++k) {
        std::sort(m[k].begin(), m[k].end());
        require(m[k].size() == expected[k], "class " + std::to_string(k) + " has " +
                                                std::to_string(m[k].size()) + " members, not " +
                                                std::to_string(expected[k]));
    }
    return m;
}

// One order with every class spread evenly (see the file comment).
std::u16string spreadOrder(const Members& members, Rng& rng) {
    struct Slot {
        uint64_t num; // the slot's place is num / den (in units of 2^-32 of the whole)
        uint64_t den;
        int cls;
        char16_t c;
    };
    std::vector<Slot> slots;
    for (int k = 0; k < kCharClassCount; ++k) {
        std::u16string m = members[k];
        rng.shuffle(m);
        for (size_t i = 0; i < m.size(); ++i) {
            const uint64_t jitter = rng.next() >> 32;
            slots.push_back({(static_cast<uint64_t>(i) << 32) + jitter, m.size(), k, m[i]});
        }
    }
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        const unsigned __int128 l = static_cast<unsigned __int128>(a.num) * b.den;
        const unsigned __int128 r = static_cast<unsigned __int128>(b.num) * a.den;
        if (l != r) {
            return l < r;
        }
        return a.cls < b.cls;
    });
    std::u16string order;
    for (const Slot& s : slots) {
        order += s.c;
    }
    return order;
}

// Swaps characters of `list` within their class until no position holds the
// character that an earlier list holds there.
void deconflict(std::u16string& list, const std::vector<std::u16string>& earlier, Rng& rng) {
    std::array<std::vector<size_t>, kCharClassCount + 1> positions;
    for (size_t i = 0; i < list.size(); ++i) {
        positions[static_cast<int>(classify(list[i]))].push_back(i);
    }
    auto clashes = [&](size_t p, char16_t c) {
        return std::any_of(earlier.begin(), earlier.end(),
                           [&](const std::u16string& e) { return e[p] == c; });
    };
    for (size_t p = 0; p < list.size(); ++p) {
        if (!clashes(p, list[p])) {
            continue;
        }
        const auto& same = positions[static_cast<int>(classify(list[p]))];
        for (int attempt = 0;; ++attempt) {
            require(attempt < 10000, "cannot separate the character orders");
            const size_t q = same[rng.below(same.size())];
            if (q != p && !clashes(p, list[q]) && !clashes(q, list[p])) {
                std::swap(list[p], list[q]);
                break;
            }
        }
    }
}

std::vector<int> pieceLengths(const ListLayout& layout, Rng& rng) {
    const int n = layout.pieces - 1;
    std::vector<int> lengths(n, layout.lo);
    int remainder = static_cast<int>(kSetSize) - layout.last - n * layout.lo;
    require(remainder >= 0 && remainder <= n * (layout.hi - layout.lo),
            std::string(layout.name) + ": piece layout does not add up");
    while (remainder > 0) {
        const size_t k = rng.below(n);
        if (lengths[k] < layout.hi) {
            ++lengths[k];
            --remainder;
        }
    }
    lengths.push_back(layout.last);
    return lengths;
}

std::u16string shiftJisOrder(const std::vector<Cp932Char>& repertoire, std::u16string_view set) {
    std::vector<const Cp932Char*> chars;
    for (const Cp932Char& ch : repertoire) {
        if (std::binary_search(set.begin(), set.end(), ch.unit)) {
            chars.push_back(&ch);
        }
    }
    std::sort(chars.begin(), chars.end(),
              [](const Cp932Char* a, const Cp932Char* b) { return a->code() < b->code(); });
    std::u16string order;
    for (const Cp932Char* ch : chars) {
        order += ch->unit;
    }
    return order;
}

std::string setHeader() {
    std::string s = headerStart(
        "CharSetGen.cpp", "CodeCharSet and the four code-alphabet orders CharListA-CharListD.",
        {"<array>", "<cstdint>", "<string_view>"});
    s +=
        comment("The 7,240 characters of the code alphabets A-D and of the phrase-token list, in\n"
                "ascending code-unit order. Each is one UTF-16 code unit with an exact round trip\n"
                "through code page 932; none is a space, U+3000, a control character or an ASCII\n"
                "character (no ASCII digit either: a decoded digit at the end of a text would be\n"
                "taken for a carried digit). Class mix: 6,715 kanji, 87 hiragana, 89 katakana,\n"
                "63 half-width katakana, 92 full-width forms, 48 Greek and 33 Cyrillic letters,\n"
                "113 symbols.");
    s += "inline constexpr int32_t CodeCharSetSize = 7240;\n";
    s += "extern const std::u16string_view CodeCharSet;\n\n";
    s += comment(
        "The orders of code alphabets A-D: character k (0-based) of the joined list is the\n"
        "character of FourDigitCode k in its alphabet. Stored as runs of pieces, joined in\n"
        "order at start-up.");
    for (const auto& layout : kLayouts) {
        s += "extern const std::array<std::u16string_view, " + std::to_string(layout.pieces) +
             "> " + layout.name + "Pieces;\n";
    }
    s += "\n" + namespaceEnd();
    return s;
}

std::string setSource(const std::u16string& set, const std::array<std::u16string, 4>& lists,
                      Rng& rng) {
    std::string s = sourceStart("CharSetGen.cpp", "CodeCharSet and the four code-alphabet orders.",
                                "tables/generated/CodeCharSet.h", {});
    s += "constinit const std::u16string_view CodeCharSet =\n    " + literal(set) + ";\n";
    for (size_t k = 0; k < 4; ++k) {
        const auto& layout = kLayouts[k];
        const std::vector<int> lengths = pieceLengths(layout, rng);
        s += "\nconstinit const std::array<std::u16string_view, " + std::to_string(layout.pieces) +
             "> " + layout.name + "Pieces = {\n";
        size_t at = 0;
        for (size_t p = 0; p < lengths.size(); ++p) {
            s += "    // piece " + std::to_string(p + 1) + ": " + std::to_string(lengths[p]) +
                 " characters\n";
            s += "    " + literal(std::u16string_view(lists[k]).substr(at, lengths[p])) + ",\n";
            at += lengths[p];
        }
        require(at == kSetSize, std::string(layout.name) + ": pieces do not cover the list");
        s += "};\n";
    }
    s += "\n" + namespaceEnd();
    return s;
}

std::string tokenHeader() {
    std::string s =
        headerStart("CharSetGen.cpp", "PhraseTokenList: the order of the phrase-token characters.",
                    {"<cstdint>", "<string_view>"});
    s += comment(
        "CodeCharSet in an order of its own: character i (1-based) is the token character of\n"
        "dictionary entry i and, for i up to 1,721, of entry i + 7,240.");
    s += "inline constexpr int32_t PhraseTokenListSize = 7240;\n";
    s += "extern const std::u16string_view PhraseTokenList;\n\n";
    s += namespaceEnd();
    return s;
}

std::string tokenSource(const std::u16string& order) {
    std::string s = sourceStart("CharSetGen.cpp", "PhraseTokenList.",
                                "phrases/generated/PhraseTokenList.h", {});
    s += "constinit const std::u16string_view PhraseTokenList =\n    " + literal(order) + ";\n\n";
    s += namespaceEnd();
    return s;
}

} // namespace

void generateCharSets(Context& ctx) {
    const Members members = selectMembers(ctx.repertoire);
    std::u16string set;
    for (const auto& m : members) {
        set += m;
    }
    std::sort(set.begin(), set.end());
    require(set.size() == kSetSize, "CodeCharSet must hold 7,240 characters");
    require(std::adjacent_find(set.begin(), set.end()) == set.end(),
            "CodeCharSet characters must be distinct");
    for (char16_t c : kDictionaryNeeds) {
        require(std::binary_search(set.begin(), set.end(), c),
                "CodeCharSet lacks a character the phrase dictionary needs");
    }

    // Five orders, A-D then the token list, each from its own stream.
    const std::array<const char*, 5> names = {"CharListA", "CharListB", "CharListC", "CharListD",
                                              "PhraseTokenList"};
    std::vector<std::u16string> orders;
    for (const char* name : names) {
        Rng rng = Rng::stream(name);
        std::u16string order = spreadOrder(members, rng);
        deconflict(order, orders, rng);
        orders.push_back(std::move(order));
    }

    // Self-checks: every order its own, classes spread.
    std::vector<std::u16string> references = orders;
    references.push_back(set);                                // code-point order
    references.push_back(shiftJisOrder(ctx.repertoire, set)); // Shift-JIS order
    for (size_t i = 0; i < orders.size(); ++i) {
        require(classSpreadExcess(orders[i]) <= kClassSpreadLimit,
                std::string(names[i]) + ": classes not spread evenly");
        for (size_t j = 0; j < references.size(); ++j) {
            if (i != j) {
                require(largestLagCoincidence(orders[i], references[j]) <= kLagCoincidenceLimit,
                        std::string(names[i]) + ": order derived from another order");
            }
        }
    }

    ctx.codeCharSet = set;
    for (size_t k = 0; k < 4; ++k) {
        ctx.charLists[k] = orders[k];
    }
    ctx.phraseTokenList = orders[4];

    Rng pieces = Rng::stream("CharListPieces");
    ctx.out.add("tables/generated/CodeCharSet.h", setHeader());
    ctx.out.add("tables/generated/CodeCharSet.cpp", setSource(set, ctx.charLists, pieces));
    ctx.out.add("phrases/generated/PhraseTokenList.h", tokenHeader());
    ctx.out.add("phrases/generated/PhraseTokenList.cpp", tokenSource(ctx.phraseTokenList));
}

} // namespace constgen
