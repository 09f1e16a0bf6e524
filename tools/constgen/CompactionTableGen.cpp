// CompactionTable: the 2,796 pairs of the output compaction, each a code of
// two CompactionAlphabet characters and the one character that stands for it,
// in the order the encrypt side applies them.
//
// Rules, each checked before anything is written:
//   - the codes are distinct and no code holds the same character twice;
//   - a code begins with a CipherAlphabet character or the extra digit and
//     ends with any of the 104 characters: every one of the 101 begins some
//     code, every one of the 104 ends some code (the extra bracket and the two
//     extra katakana only ever end one);
//   - the results are distinct, none in CompactionAlphabet (so no result ever
//     stands in a code), each a character of CodeCharSet that code page 932
//     writes in two bytes (never a blank, U+3000 or a control character);
//   - the results are mostly kanji, with hiragana, katakana, full-width forms
//     of ASCII characters, Greek and Cyrillic letters and symbols among them,
//     and some of DataText1's kanji and of the marker kanji among them;
//   - the codes overlap: a code's second character begins other codes, which
//     stand earlier in the table about as often as later (the order is drawn,
//     so a character between two codes goes to the earlier pair).

#include "CharClass.h"
#include "Generators.h"
#include "Rng.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace constgen {
namespace {

constexpr size_t kPairs = 2796;

// How many results each class gives; the rest are kanji.
struct ResultShare {
    CharClass cls;
    size_t count;
};
constexpr ResultShare kOtherResults[] = {
    {CharClass::Hiragana, 40}, {CharClass::Katakana, 40}, {CharClass::Fullwidth, 40},
    {CharClass::Greek, 24},    {CharClass::Cyrillic, 16}, {CharClass::Symbol, 36},
};

bool fullwidthAscii(char16_t c) {
    return c >= 0xFF01 && c <= 0xFF5E;
}

// The results: drawn per class from the double-byte characters of CodeCharSet.
std::u16string drawResults(const Context& ctx, Rng& rng) {
    std::set<char16_t> doubleByte;
    for (const Cp932Char& ch : ctx.repertoire) {
        if (ch.doubleByte()) {
            doubleByte.insert(ch.unit);
        }
    }
    std::map<CharClass, std::u16string> pool;
    for (char16_t c : ctx.codeCharSet) {
        const CharClass cls = classify(c);
        if (doubleByte.count(c) == 0 || ctx.compactionAlphabet.find(c) != std::u16string::npos ||
            (cls == CharClass::Fullwidth && !fullwidthAscii(c))) {
            continue;
        }
        pool[cls] += c;
    }
    std::u16string results;
    size_t others = 0;
    for (const ResultShare& share : kOtherResults) {
        std::u16string members = pool[share.cls];
        require(members.size() >= share.count, "too few candidates for a class of results");
        rng.shuffle(members);
        results += members.substr(0, share.count);
        others += share.count;
    }
    std::u16string kanji = pool[CharClass::Kanji];
    rng.shuffle(kanji);
    results += kanji.substr(0, kPairs - others);
    rng.shuffle(results);
    return results;
}

// The codes: first one code for every character that must begin one and one
// for every character that must end one, then codes drawn at random, all in
// an order drawn at the end.
std::vector<std::u16string> drawCodes(const std::u16string& beginners, const std::u16string& enders,
                                      Rng& rng) {
    std::set<std::u16string> taken;
    std::vector<std::u16string> codes;
    auto add = [&](char16_t first, char16_t second) {
        if (first == second) {
            return false;
        }
        std::u16string code{first, second};
        if (!taken.insert(code).second) {
            return false;
        }
        codes.push_back(std::move(code));
        return true;
    };
    for (char16_t b : beginners) {
        while (!add(b, enders[rng.below(enders.size())])) {
        }
    }
    for (char16_t e : enders) {
        while (!add(beginners[rng.below(beginners.size())], e)) {
        }
    }
    while (codes.size() < kPairs) {
        add(beginners[rng.below(beginners.size())], enders[rng.below(enders.size())]);
    }
    rng.shuffle(codes);
    return codes;
}

// Of the codes whose second character begins other codes: the share of those
// other codes that stand earlier in the table.
double earlierShare(const std::vector<std::u16string>& codes) {
    std::map<char16_t, std::vector<size_t>> beginningAt;
    for (size_t k = 0; k < codes.size(); ++k) {
        beginningAt[codes[k][0]].push_back(k);
    }
    size_t earlier = 0;
    size_t all = 0;
    for (size_t k = 0; k < codes.size(); ++k) {
        const auto it = beginningAt.find(codes[k][1]);
        if (it == beginningAt.end()) {
            continue;
        }
        for (size_t j : it->second) {
            earlier += j < k;
            ++all;
        }
    }
    return all == 0 ? 0 : static_cast<double>(earlier) / static_cast<double>(all);
}

void checkTable(const Context& ctx, const std::vector<std::u16string>& codes,
                const std::u16string& results, const std::u16string& beginners) {
    require(codes.size() == kPairs && results.size() == kPairs, "2,796 pairs");
    std::set<std::u16string> distinctCodes(codes.begin(), codes.end());
    require(distinctCodes.size() == kPairs, "the codes are distinct");
    std::set<char16_t> distinctResults(results.begin(), results.end());
    require(distinctResults.size() == kPairs, "the results are distinct");
    std::set<char16_t> begins;
    std::set<char16_t> ends;
    for (const std::u16string& code : codes) {
        require(code.size() == 2 && code[0] != code[1], "a code is two different characters");
        require(beginners.find(code[0]) != std::u16string::npos,
                "a code begins with a CipherAlphabet character or the digit");
        require(ctx.compactionAlphabet.find(code[1]) != std::u16string::npos,
                "a code ends with a CompactionAlphabet character");
        begins.insert(code[0]);
        ends.insert(code[1]);
    }
    require(begins.size() == beginners.size(), "every CipherAlphabet character and the digit "
                                               "begin a code");
    require(ends.size() == ctx.compactionAlphabet.size(), "every character ends a code");
    std::map<CharClass, size_t> perClass;
    for (char16_t r : results) {
        require(ctx.compactionAlphabet.find(r) == std::u16string::npos,
                "no result is in CompactionAlphabet");
        require(ctx.codeCharSet.find(r) != std::u16string::npos, "every result is in CodeCharSet");
        require(r != u' ' && r != 0x3000 && r >= 0x20 && !(r >= 0x7F && r < 0xA0),
                "no result is a blank or a control character");
        ++perClass[classify(r)];
    }
    require(perClass[CharClass::Kanji] > kPairs / 2, "the results are mostly kanji");
    for (const ResultShare& share : kOtherResults) {
        require(perClass[share.cls] == share.count, "a class of results has its share");
    }
    auto someAmongResults = [&](const std::u16string& kanji) {
        return std::any_of(kanji.begin(), kanji.end(),
                           [&](char16_t c) { return distinctResults.count(c) != 0; });
    };
    require(someAmongResults(ctx.dataText1), "some of DataText1's kanji are results");
    require(someAmongResults(ctx.markerKanji[0] + ctx.markerKanji[1] + ctx.markerKanji[2]),
            "some marker kanji are results");
    const double share = earlierShare(codes);
    require(share > 0.45 && share < 0.55,
            "the codes a code's second character begins stand earlier about as often as later");
}

} // namespace

void generateCompactionTable(Context& ctx) {
    require(ctx.compactionAlphabet.size() == 104 && ctx.cipherAlphabet.size() == 100,
            "the alphabets must be generated before the compaction table");
    require(!ctx.codeCharSet.empty() && !ctx.dataText1.empty(),
            "CodeCharSet and DataText1 must be generated before the compaction table");
    Rng rng = Rng::stream("CompactionTable");

    // The four extras: the digit begins and ends codes, the bracket and the
    // two katakana only end them.
    std::u16string digit;
    for (char16_t c : ctx.compactionAlphabet) {
        if (ctx.cipherAlphabet.find(c) == std::u16string::npos && c >= u'0' && c <= u'9') {
            digit += c;
        }
    }
    require(digit.size() == 1, "CompactionAlphabet holds one digit beside CipherAlphabet");
    const std::u16string beginners = ctx.cipherAlphabet + digit;
    const std::u16string& enders = ctx.compactionAlphabet;

    const std::vector<std::u16string> codes = drawCodes(beginners, enders, rng);
    const std::u16string results = drawResults(ctx, rng);
    checkTable(ctx, codes, results, beginners);

    std::string h = headerStart(
        "CompactionTableGen.cpp",
        "CompactionTable: the 2,796 pairs of the output compaction, in the order the encrypt\n"
        "side applies them (pair 1 first).",
        {"<array>", "<cstdint>", "<string_view>"});
    h += comment(
        "Each code is two different characters of CompactionAlphabet; it begins with a\n"
        "CipherAlphabet character or the extra digit. The results are distinct double-byte\n"
        "characters of CodeCharSet, none of them in CompactionAlphabet: mostly kanji, with\n"
        "hiragana, katakana, full-width forms of ASCII characters, Greek and Cyrillic letters\n"
        "and symbols among them.");
    h += "struct CompactionPair {\n"
         "    std::u16string_view code;   // two characters\n"
         "    std::u16string_view result; // one character\n"
         "};\n\n";
    h += "inline constexpr int32_t CompactionTableSize = " + std::to_string(kPairs) + ";\n";
    h += "inline constexpr std::array<CompactionPair, " + std::to_string(kPairs) +
         "> CompactionTable = {{\n";
    constexpr size_t kPerLine = 5;
    for (size_t k = 0; k < kPairs; k += kPerLine) {
        h += "   ";
        for (size_t j = k; j < std::min(kPairs, k + kPerLine); ++j) {
            h += " {" + literal(codes[j]) + ", " + literal(std::u16string(1, results[j])) + "},";
        }
        h += k % 100 == 0 ? " // pair " + std::to_string(k + 1) + "\n" : "\n";
    }
    h += "}};\n\n" + namespaceEnd();
    ctx.out.add("output/generated/CompactionTable.h", h);
}

} // namespace constgen
