// Validator of the generated phrase dictionary (tools/constgen/PhraseDictionaryGen.cpp),
// with its own reading of every rule: the entry count and the length runs, the
// characters, the kinds per length and per pack stage, the web-address
// fragments, words and mixed pieces, the blocks at lengths 3-5, the collation
// within each length and the token rule. The token list itself (a set equal
// to CodeCharSet, an order of its own) is checked in constants_charset_test.

#include "phrases/PhraseTokens.h"
#include "phrases/generated/PhraseDictionary.h"
#include "phrases/generated/PhraseTokenList.h"
#include "platform/Cp932.h"
#include "tables/generated/CodeCharSet.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace korimaru;

namespace {

std::string utf8(TextView t) {
    return toUtf8(t);
}

// Entries are numbered from 1, as in the tables below: entry(1) is element 0 and entry(8961)
// element 8960. Nothing checks n here, and 0 would wrap to a huge index.
TextView entry(int n) {
    return PhraseDictionary[static_cast<size_t>(n - 1)];
}

bool isAscii(char16_t c) {
    return c < 0x80;
}
bool isLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}
bool isUpper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}
// The range runs from U+3041 to U+3094, so the iteration marks ゝ and ゞ above it do not count as
// hiragana.
bool isHiragana(char16_t c) {
    return c >= u'ぁ' && c <= u'ゔ';
}
// The range ends at U+30F6, before the long vowel mark ー (U+30FC), which weightsOf therefore
// handles in a branch of its own.
bool isKatakana(char16_t c) {
    return c >= u'ァ' && c <= u'ヶ';
}
bool isKanji(char16_t c) {
    return c >= 0x4E00 && c <= 0x9FFF;
}

// The values serve as array indices: kinds are counted at 0, 1 and 2 and compared with columns
// written as Japanese, web, others. Reordering the enumerators would mean reordering those tables.
enum Kind { Japanese, Web, Other };

// A web-address fragment: lower-case letters with full stops, solidi, colons
// and hyphens, and at least one of the first three. Japanese: no ASCII
// character. Everything else: the others.
Kind kindOf(TextView p) {
    // The character test alone would also accept a plain lower-case word or a hyphenated one, so
    // the search for a full stop, solidus or colon decides: ".com/" is Web, while "e-mail" ends up
    // as Other.
    const bool webChars = std::all_of(p.begin(), p.end(), [](char16_t c) {
        return isLower(c) || c == u'.' || c == u'/' || c == u':' || c == u'-';
    });
    if (webChars && p.find_first_of(u"./:") != TextView::npos) {
        return Web;
    }
    return std::none_of(p.begin(), p.end(), isAscii) ? Japanese : Other;
}

// What leads a phrase, in the order the collation ranks the classes.
enum Lead { Symbol, Digit, Latin, Kana, KanjiLead };

// Only the ASCII digits and letters are recognised here, whereas weightsOf folds full-width forms
// first. A leading full-width digit, ー or 々 gives Symbol.
Lead leadOf(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return Digit;
    }
    if (isLower(c) || isUpper(c)) {
        return Latin;
    }
    if (isHiragana(c) || isKatakana(c)) {
        return Kana;
    }
    if (isKanji(c)) {
        return KanjiLead;
    }
    return Symbol;
}

// The first and last entry numbers are inclusive, and the three kinds add up to the length of the
// run. For length 9 that is 675 - 389 + 1 = 287 = 183 + 102 + 2.
struct LengthRow {
    int length, first, last, japanese, web, others;
};
// The runs join without a gap from 1 to 8961, so a changed boundary must be changed in two
// neighbouring rows, together with their kind counts. The web column sums to 943 and the Japanese
// one to 7992, totals that later tests check on their own.
constexpr std::array<LengthRow, 14> kLengthRows = {{
    {16, 1, 2, 0, 2, 0},
    {15, 3, 8, 0, 6, 0},
    {14, 9, 21, 1, 12, 0},
    {13, 22, 49, 1, 27, 0},
    {12, 50, 125, 28, 48, 0},
    {11, 126, 209, 40, 44, 0},
    {10, 210, 388, 113, 66, 0},
    {9, 389, 675, 183, 102, 2},
    {8, 676, 1207, 396, 133, 3},
    {7, 1208, 2033, 676, 145, 5},
    {6, 2034, 3225, 1046, 142, 4},
    {5, 3226, 4827, 1478, 121, 3},
    {4, 4828, 7029, 2125, 71, 6},
    {3, 7030, 8961, 1905, 24, 3},
}};

// ---- The collation, as this test reads it --------------------------------

// Kana: the plain kana of the gojūon order, and how a kana relates to it in
// Unicode (a small kana stands just before its plain kana, a voiced one just
// after it, a semi-voiced one two after it).
constexpr TextView kGojuon =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";
constexpr TextView kSmallKana = u"ぁぃぅぇぉっゃゅょゎ";
constexpr TextView kVoicedKana = u"がぎぐげござじずぜぞだぢづでどばびぶべぼ";
constexpr TextView kSemiVoicedKana = u"ぱぴぷぺぽ";

struct KanaForm {
    int row; // index of the plain kana in kGojuon
    int voicing;
    bool small;
    bool katakana;
};

// Reduces a kana to its plain hiragana and records on the way what was removed: smallness, voicing
// and script. It returns false for anything that is no kana and for kana without a place in
// kGojuon, such as ゐ and ゑ; f is overwritten in both cases.
bool kanaForm(char16_t c, KanaForm& f) {
    f = {-1, 0, false, false};
    // These two must be caught before the general shift: minus 0x60 they become U+3095 and U+3096,
    // which lie past the hiragana range and are not in kSmallKana, so no row would be found.
    if (c == u'ヵ' || c == u'ヶ') {
        f.katakana = f.small = true;
        c = c == u'ヵ' ? u'か' : u'け';
    } else if (isKatakana(c)) {
        f.katakana = true;
        // The katakana block repeats the hiragana order 0x60 higher: ア, U+30A2, becomes あ, U+3042.
        c = static_cast<char16_t>(c - 0x60);
    } else if (!isHiragana(c)) {
        return false;
    }
    // ゔ stands at the end of the hiragana, far from う, so the step of one back that serves the
    // other voiced kana would not reach it.
    if (c == u'ゔ') {
        f.voicing = 1;
        c = u'う';
    } else if (kSmallKana.find(c) != TextView::npos) {
        f.small = true;
        // For example っ, U+3063, becomes つ, U+3064; below, が steps back one to か and ぱ steps back
        // two to は.
        c = static_cast<char16_t>(c + 1);
    } else if (kVoicedKana.find(c) != TextView::npos) {
        f.voicing = 1;
        c = static_cast<char16_t>(c - 1);
    } else if (kSemiVoicedKana.find(c) != TextView::npos) {
        f.voicing = 2;
        c = static_cast<char16_t>(c - 2);
    }
    const size_t row = kGojuon.find(c);
    f.row = row == TextView::npos ? -1 : static_cast<int>(row);
    return f.row >= 0;
}

// The vowel (あいうえお) a kana ends in.
int vowelRow(int row) {
    // One vowel for each row from あ to を, 45 in all, with the gaps of the や and わ rows left out. き
    // is row 6 and gives い, index 1. ん is row 45, past the end, and gives -1, so a ー after it has
    // no rank.
    constexpr TextView kVowelOf = u"あいうえおあいうえおあいうえおあいうえおあいうえおあいうえおあ"
                                  u"いうえおあうおあいうえおあお";
    return row < static_cast<int>(kVowelOf.size()) ? static_cast<int>(kGojuon.find(kVowelOf[row]))
                                                   : -1;
}

// The rank of the symbols the phrases hold, full-width forms as ASCII.
constexpr TextView kSymbolOrder = u"!、-.。/:?~〆";

// One weight per character on each level. Comparing the arrays compares the whole first level
// before the second, and the second before the third, so voicing matters only between phrases
// whose base characters all agree, and script or size only after that.
struct Weights {
    std::array<std::vector<long>, 3> level;
};

// The two bytes are read as one big-endian number: 亜 is 0x88 0x9F and gives 0x889F. A character
// that cannot be encoded or takes a single byte gives 0, which lies below the kanji range that
// weightsOf accepts.
unsigned cp932Code(char16_t c) {
    const auto bytes = toCp932(TextView(&c, 1));
    if (!bytes || bytes->size() != 2) {
        return 0;
    }
    // The bytes pass through unsigned char because a plain char may be signed, and a lead byte
    // such as 0x88 would then come out negative.
    return static_cast<unsigned>(static_cast<unsigned char>((*bytes)[0])) * 256 +
           static_cast<unsigned char>((*bytes)[1]);
}

// The three levels of a phrase; false when a character has no rank.
bool weightsOf(TextView p, Weights& w) {
    // Each class gets its own band of first-level weights. The largest offset, the kanji code
    // 0xEAA4 or 60068, is far below 1 << 20, so the bands cannot overlap; their order, from 0 for
    // symbols to 4 for kanji, matches the enum Lead.
    constexpr long kClass = 1L << 20;
    // The two marks ー and 々 take their weight from what stands before them, so the loop carries
    // the last kanji's weight and the last kana's vowel along; -1 means there is none to refer to.
    long lastKanji = -1;
    int lastVowel = -1;
    for (char16_t c : p) {
        long l1 = 0;
        long l2 = 0;
        long l3 = 0;
        KanaForm f{};
        // Full-width forms stand 0xFEE0 above their ASCII counterparts: U+FF21 becomes U+0041, A.
        // The third level keeps the difference, with ASCII first.
        char16_t a = c >= 0xFF01 && c <= 0xFF5E ? static_cast<char16_t>(c - 0xFEE0) : c;
        const long wide = a != c ? 1 : 0;
        if (kanaForm(c, f)) {
            l1 = 3 * kClass + f.row;
            l2 = f.voicing;
            // Gives 0 for a small katakana, 1 for a small hiragana, 2 for a plain katakana and 3
            // for a plain hiragana.
            l3 = (f.small ? 0 : 2) + (f.katakana ? 0 : 1);
            lastVowel = vowelRow(f.row);
        } else if (c == u'ー') {
            if (lastVowel < 0) {
                return false;
            }
            // The mark weighs as the vowel it lengthens, so カー equals カア on the first level; the 4
            // on the third, above every kana's value, puts カー after it.
            l1 = 3 * kClass + lastVowel;
            l3 = 4;
        } else if (c == u'々') {
            if (lastKanji < 0) {
                return false;
            }
            // 々 repeats the weight of the kanji before it, so 人々 equals 人人 on the first two levels
            // and follows it on the third.
            l1 = lastKanji;
            l3 = 1;
        } else if (isKanji(c)) {
            const unsigned code = cp932Code(c);
            // Kanji rank by code page 932 code, not by Unicode value. The vendor extension kanji
            // have codes above 0xEAA4 and are refused, as is the 0 that cp932Code returns on
            // failure.
            if (code < 0x889F || code > 0xEAA4) {
                return false; // not a JIS X 0208 kanji
            }
            l1 = lastKanji = 4 * kClass + code;
        } else if (a >= u'0' && a <= u'9') {
            l1 = 1 * kClass + (a - u'0');
            l3 = wide;
        } else if (isUpper(a) || isLower(a)) {
            // Case is ignored on the first level. On the third, a capital gives 0, a small letter
            // 1, and the full-width pair 2 and 3.
            l1 = 2 * kClass + (isUpper(a) ? a - u'A' : a - u'a');
            l3 = 2 * wide + (isUpper(a) ? 0 : 1);
        } else if (const size_t s = kSymbolOrder.find(a); s != TextView::npos) {
            l1 = static_cast<long>(s);
            l3 = wide;
        } else {
            return false;
        }
        // A ー leaves the vowel in place, so a second ー still finds it; any other character that is
        // no kana clears it. The same holds below for 々 and the last kanji.
        if (c != u'ー' && !kanaForm(c, f)) {
            lastVowel = -1;
        }
        if (c != u'々' && !isKanji(c)) {
            lastKanji = -1;
        }
        // Every character adds to all three levels, so phrases of equal length have vectors of
        // equal length. After an early return of false, w holds only the characters read so far.
        w.level[0].push_back(l1);
        w.level[1].push_back(l2);
        w.level[2].push_back(l3);
    }
    return true;
}

// ---- Tests -----------------------------------------------------------------

TEST(ConstantsPhraseDictionary, Holds8961DistinctPhrasesOfCodePage932Characters) {
    ASSERT_EQ(PhraseDictionarySize, 8961);
    std::set<TextView> seen;
    for (int n = 1; n <= PhraseDictionarySize; ++n) {
        const TextView p = entry(n);
        EXPECT_TRUE(seen.insert(p).second) << "entry " << n << " repeats " << utf8(p);
        EXPECT_GE(p.size(), 3u);
        EXPECT_LE(p.size(), 16u);
        for (char16_t c : p) {
            // With surrogates excluded, every char16_t is a whole character, so the sizes count
            // characters and each unit can be encoded by itself.
            EXPECT_FALSE(c >= 0xD800 && c <= 0xDFFF) << "entry " << n;
            const auto bytes = toCp932(TextView(&c, 1));
            EXPECT_TRUE(bytes && fromCp932(*bytes) == Text(1, c))
                << "entry " << n << " holds a character without a code page 932 code";
            EXPECT_FALSE(c < 0x20 || c == 0x7F || c == u' ' || c == 0x3000 ||
                         (c >= 0xFF61 && c <= 0xFF9F))
                << "entry " << n << " holds a blank, a control or a half-width katakana";
        }
    }
}

TEST(ConstantsPhraseDictionary, EachLengthFillsItsRunLongestFirst) {
    int characters = 0;
    for (const LengthRow& row : kLengthRows) {
        for (int n = row.first; n <= row.last; ++n) {
            EXPECT_EQ(static_cast<int>(entry(n).size()), row.length) << "entry " << n;
            characters += row.length;
        }
    }
    // The sum of each run's entry count times its length, from 2 × 16 up to 1932 × 3.
    EXPECT_EQ(characters, 46681);
}

TEST(ConstantsPhraseDictionary, KindsPerLength) {
    for (const LengthRow& row : kLengthRows) {
        std::array<int, 3> kinds{};
        for (int n = row.first; n <= row.last; ++n) {
            ++kinds[kindOf(entry(n))];
        }
        EXPECT_EQ(kinds, (std::array<int, 3>{row.japanese, row.web, row.others}))
            << "length " << row.length;
    }
}

TEST(ConstantsPhraseDictionary, KindsAndLengthsPerPackStage) {
    // Each row adds up to the entry count of its stage: 366 + 389 + 2 = 757 for the first, 756 for
    // the next ten and 644 for the last.
    constexpr std::array<std::array<int, 3>, 12> kKinds = {{{366, 389, 2},
                                                            {552, 196, 8},
                                                            {610, 142, 4},
                                                            {756, 0, 0},
                                                            {632, 121, 3},
                                                            {756, 0, 0},
                                                            {679, 71, 6},
                                                            {756, 0, 0},
                                                            {756, 0, 0},
                                                            {729, 24, 3},
                                                            {756, 0, 0},
                                                            {644, 0, 0}}};
    // A stage spans several lengths where a run ends inside it. Stage 10 starts at entry 6806, and
    // the run of length 4 ends at 7029, which gives 224 phrases of 4 and 532 of 3.
    const std::array<std::map<int, int>, 12> kLengths = {{
        {{16, 2}, {15, 6}, {14, 13}, {13, 28}, {12, 76}, {11, 84}, {10, 179}, {9, 287}, {8, 82}},
        {{8, 450}, {7, 306}},
        {{7, 520}, {6, 236}},
        {{6, 756}},
        {{6, 200}, {5, 556}},
        {{5, 756}},
        {{5, 290}, {4, 466}},
        {{4, 756}},
        {{4, 756}},
        {{4, 224}, {3, 532}},
        {{3, 756}},
        {{3, 644}},
    }};
    for (int stage = 1; stage <= 12; ++stage) {
        const PhraseSlice slice = packSlice(stage);
        std::array<int, 3> kinds{};
        std::map<int, int> lengths;
        for (int n = slice.first; n < slice.first + slice.count; ++n) {
            ++kinds[kindOf(entry(n))];
            ++lengths[static_cast<int>(entry(n).size())];
        }
        EXPECT_EQ(kinds, kKinds[static_cast<size_t>(stage - 1)]) << "pack stage " << stage;
        EXPECT_EQ(lengths, kLengths[static_cast<size_t>(stage - 1)]) << "pack stage " << stage;
    }
    // The first 82 phrases of 8 characters are all web-address fragments.
    for (int n = 676; n <= 757; ++n) {
        // Entry 676 opens the run of length 8 and 757 closes pack stage 1, hence the 82 phrases of
        // 8 characters in that stage's length map.
        EXPECT_EQ(kindOf(entry(n)), Web) << "entry " << n;
    }
}

TEST(ConstantsPhraseDictionary, WebAddressFragments) {
    int total = 0, dotLed = 0, slashLed = 0, letterLed = 0, slashEnd = 0, doubleSlash = 0,
        afterColon = 0, hyphen = 0;
    for (int n = 1; n <= PhraseDictionarySize; ++n) {
        const TextView p = entry(n);
        if (kindOf(p) != Web) {
            continue;
        }
        ++total;
        dotLed += p.front() == u'.';
        slashLed += p.front() == u'/';
        letterLed += isLower(p.front());
        slashEnd += p.back() == u'/';
        const size_t twice = p.find(u"//");
        doubleSlash += twice != TextView::npos;
        // The test for twice > 0 comes before the index, because a fragment may begin with the
        // double solidus and have no character in front of it.
        afterColon += twice != TextView::npos && twice > 0 && p[twice - 1] == u':';
        hyphen += p.find(u'-') != TextView::npos;
    }
    EXPECT_EQ(total, 943);
    EXPECT_EQ(dotLed, 920);
    EXPECT_EQ(slashLed, 1);
    // 920 + 1 + 22 = 943, so no fragment begins with a colon or a hyphen.
    EXPECT_EQ(letterLed, 22);
    EXPECT_EQ(slashEnd, 476);
    EXPECT_EQ(doubleSlash, 5);
    EXPECT_EQ(afterColon, 4);
    EXPECT_EQ(hyphen, 1);
}

TEST(ConstantsPhraseDictionary, AsciiWordsAndMixedPieces) {
    std::map<int, int> wordsPerLength;
    int capitalised = 0, exclaimed = 0, hyphenated = 0;
    // Counts the words by their lower-case form. The dictionary holds no phrase twice, so a count
    // of 2 means two spellings that differ only in capitals; exactly one such pair is expected.
    std::map<Text, int> caseless;
    std::vector<TextView> mixed;
    for (int n = 1; n <= PhraseDictionarySize; ++n) {
        const TextView p = entry(n);
        if (kindOf(p) != Other) {
            continue;
        }
        const bool word = std::all_of(p.begin(), p.end(), [](char16_t c) {
            return isLower(c) || isUpper(c) || c == u'!' || c == u'-';
        });
        if (!word) {
            mixed.push_back(p);
            continue;
        }
        ++wordsPerLength[static_cast<int>(p.size())];
        capitalised += std::any_of(p.begin(), p.end(), isUpper);
        exclaimed += p.find(u'!') != TextView::npos;
        hyphenated += p.find(u'-') != TextView::npos;
        Text lower(p);
        for (char16_t& c : lower) {
            c = isUpper(c) ? static_cast<char16_t>(c + 32) : c;
        }
        ++caseless[lower];
        if (p.size() == 3) {
            EXPECT_FALSE(std::any_of(p.begin(), p.end(), isUpper)) << utf8(p);
        }
    }
    // These are 21 words, which with the five mixed pieces make the 26 entries of the others
    // column in kLengthRows.
    EXPECT_EQ(wordsPerLength,
              (std::map<int, int>{{9, 2}, {8, 3}, {7, 5}, {6, 3}, {5, 3}, {4, 3}, {3, 2}}));
    EXPECT_EQ(capitalised, 7);
    EXPECT_EQ(exclaimed, 1);
    EXPECT_EQ(hyphenated, 1);
    EXPECT_EQ(std::count_if(caseless.begin(), caseless.end(),
                            [](const auto& w) { return w.second == 2; }),
              1);

    // The five mixed pieces.
    ASSERT_EQ(mixed.size(), 5u);
    int digitLed = 0, letterThenHiragana = 0, kanaWithLetter = 0, katakanaSuffix = 0;
    for (TextView p : mixed) {
        const auto ascii = std::count_if(p.begin(), p.end(), isAscii);
        // The digit is itself the one ASCII character, so the five characters after it are all
        // non-ASCII.
        if (p.size() == 6 && p.front() >= u'0' && p.front() <= u'9' && ascii == 1) {
            ++digitLed;
        } else if (p.size() == 4 && (isLower(p[0]) || isUpper(p[0])) &&
                   std::all_of(p.begin() + 1, p.end(), isHiragana)) {
            ++letterThenHiragana;
        } else if (p.size() == 4 && leadOf(p[0]) == Kana && ascii == 1) {
            ++kanaWithLetter;
        } else if (p[0] == u'.' && isKatakana(p[1]) && isKatakana(p[2]) &&
                   (p.size() == 3 || (p.size() == 4 && p[3] == u'/'))) {
            ++katakanaSuffix;
        }
    }
    EXPECT_EQ(digitLed, 1);
    EXPECT_EQ(letterThenHiragana, 1);
    EXPECT_EQ(kanaWithLetter, 1);
    EXPECT_EQ(katakanaSuffix, 2);
}

TEST(ConstantsPhraseDictionary, BlocksAtLengthsThreeToFive) {
    // Checks every entry from first to last, both included, and names the block in the failure
    // message.
    auto expectRun = [](int first, int last, auto&& holds, const char* what) {
        for (int n = first; n <= last; ++n) {
            EXPECT_TRUE(holds(entry(n))) << what << ": entry " << n << " " << utf8(entry(n));
        }
    };
    // The returned predicates outlive the call that makes them, so they capture by value; a
    // reference to l, letters or slash would dangle.
    auto led = [](Lead l) { return [l](TextView p) { return leadOf(p.front()) == l; }; };
    auto domain = [](size_t letters, bool slash) {
        return [=](TextView p) {
            // slash adds 0 or 1: domain(2, true) wants four characters and domain(3, false) wants
            // four as well. The size is compared first, which keeps the iterators below within the
            // phrase.
            return p.size() == letters + 1 + slash && p[0] == u'.' &&
                   std::all_of(p.begin() + 1, p.begin() + 1 + static_cast<long>(letters),
                               isLower) &&
                   (!slash || p.back() == u'/');
        };
    };
    // Length 5: the kanji-led run begins at entry 4,295.
    expectRun(
        3226, 4294, [](TextView p) { return leadOf(p.front()) != KanjiLead; }, "5, not kanji");
    expectRun(4295, 4827, led(KanjiLead), "5, kanji-led");
    // Length 4.
    // 24 ".xx/" and 46 ".xxx", interleaved in collation order, then ".カカ/".
    int twoWithSlash = 0;
    int three = 0;
    for (int n = 4828; n <= 4897; ++n) {
        twoWithSlash += domain(2, true)(entry(n));
        three += domain(3, false)(entry(n));
    }
    // A phrase cannot match both patterns, since its last character is either a solidus or a
    // letter. 24 + 46 therefore accounts for all 70 entries from 4828 to 4897.
    EXPECT_EQ(twoWithSlash, 24);
    EXPECT_EQ(three, 46);
    expectRun(
        4898, 4898,
        [](TextView p) {
            return p[0] == u'.' && isKatakana(p[1]) && isKatakana(p[2]) && p[3] == u'/';
        },
        ".カカ/");
    // Three words, the letter followed by hiragana, and the one web fragment of this length that
    // no full stop leads.
    expectRun(4899, 4903, led(Latin), "4, Latin-led");
    expectRun(4904, 6158, led(Kana), "4, kana-led");
    expectRun(6159, 7029, led(KanjiLead), "4, kanji-led");
    // Length 3.
    expectRun(
        7030, 7032, [](TextView p) { return p[0] == u'、'; }, "、-led");
    expectRun(7033, 7056, domain(2, false), ".xx");
    expectRun(
        7057, 7057, [](TextView p) { return p[0] == u'.' && isKatakana(p[1]); }, ".カカ");
    expectRun(
        7058, 7059, [](TextView p) { return p[0] == u'。'; }, "。-led");
    expectRun(
        7060, 7061, [](TextView p) { return std::all_of(p.begin(), p.end(), isLower); },
        "3, words");
    expectRun(7062, 7875, led(Kana), "3, kana-led");
    expectRun(7876, 8961, led(KanjiLead), "3, kanji-led");
    // The three-character domain fragments are the four-character ones that
    // end with a solidus, without it, in the same order.
    std::vector<Text> withSlash;
    std::vector<Text> without;
    for (int n = 4828; n <= 4898; ++n) {
        if (entry(n).back() == u'/') {
            // Keeps the first three characters and so drops the solidus. The 24 fragments and .カカ/
            // make 25, as many as the entries from 7033 to 7057.
            withSlash.emplace_back(entry(n).substr(0, 3));
        }
    }
    for (int n = 7033; n <= 7057; ++n) {
        without.emplace_back(entry(n));
    }
    EXPECT_EQ(withSlash, without);
    // The kana-led phrase of four characters with an ASCII letter is in stage 7.
    int found = 0;
    for (int n = 4904; n <= 6158; ++n) {
        if (std::any_of(entry(n).begin(), entry(n).end(), isAscii)) {
            // Pack stage 7 starts at 4538 and holds 756 entries, so 5293 is its last.
            EXPECT_LE(n, 5293);
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
}

TEST(ConstantsPhraseDictionary, StrictlyAscendingCollationWithinEachLength) {
    for (const LengthRow& row : kLengthRows) {
        // Starts afresh for each length, because the collation restarts with every run and the
        // first entry has nothing to be compared with.
        Weights previous;
        Lead previousLead = Symbol;
        for (int n = row.first; n <= row.last; ++n) {
            Weights w;
            ASSERT_TRUE(weightsOf(entry(n), w)) << "entry " << n << " " << utf8(entry(n));
            const Lead lead = leadOf(entry(n).front());
            if (n > row.first) {
                // Strictly less, so two phrases of one length that agree on all three levels fail
                // even if they are different strings.
                EXPECT_LT(previous.level, w.level) << "entries " << n - 1 << " and " << n << ": "
                                                   << utf8(entry(n - 1)) << " / " << utf8(entry(n));
                EXPECT_LE(previousLead, lead) << "entry " << n;
            }
            previous = std::move(w);
            previousLead = lead;
        }
    }
}

TEST(ConstantsPhraseDictionary, JapaneseCharactersAreCodeCharacters) {
    const std::set<char16_t> set(CodeCharSet.begin(), CodeCharSet.end());
    EXPECT_TRUE(std::none_of(CodeCharSet.begin(), CodeCharSet.end(), isAscii));
    int allInSet = 0;
    for (int n = 1; n <= PhraseDictionarySize; ++n) {
        const TextView p = entry(n);
        int inSet = 0;
        for (char16_t c : p) {
            if (!isAscii(c)) {
                EXPECT_TRUE(set.count(c)) << "entry " << n << " " << utf8(p);
                ++inSet;
            }
        }
        // CodeCharSet holds no ASCII, so a phrase with even one ASCII character falls short of its
        // size and is not counted.
        allInSet += inSet == static_cast<int>(p.size());
        if (kindOf(p) == Japanese) {
            EXPECT_LE(p.size(), 14u);
            EXPECT_TRUE(leadOf(p.front()) == Kana || leadOf(p.front()) == KanjiLead ||
                        p.front() == u'、' || p.front() == u'。')
                << "entry " << n;
        }
    }
    EXPECT_EQ(allInSet, 7992); // the Japanese phrases; the mixed pieces hold ASCII
}

TEST(ConstantsPhraseDictionary, TokensFollowTheRuleAndAreDistinct) {
    std::set<std::pair<char16_t, char16_t>> tokens;
    for (int n = 1; n <= PhraseEntryCount; ++n) {
        const char16_t sep = phraseSeparatorOf(n);
        const char16_t ch = phraseTokenCharOf(n);
        EXPECT_EQ(sep, n <= 7240 ? u'\t' : u'\r');
        // The token characters run out after 7240 entries and start again from the first, so only
        // the separator tells entries 1 and 7241 apart. That is why the pair, and not the
        // character alone, has to be distinct.
        EXPECT_EQ(ch, PhraseTokenList[static_cast<size_t>((n - 1) % 7240)]);
        EXPECT_TRUE(tokens.insert({sep, ch}).second) << "entry " << n;
        EXPECT_EQ(Text(phraseOf(n)), Text(entry(n)));
    }
    EXPECT_EQ(phraseTokenCharOf(1), phraseTokenCharOf(7241));
    // The remainder of 8960 by 7240 is 1720.
    EXPECT_EQ(phraseTokenCharOf(8961), PhraseTokenList[1720]);
    // Stage 10 switches from TAB to CR between its entries 435 and 436.
    const PhraseSlice ten = packSlice(10);
    // Stage 10 begins at 6806, and 6806 + 434 = 7240, the last entry with a TAB.
    EXPECT_EQ(phraseSeparatorOf(ten.first + 434), u'\t');
    EXPECT_EQ(phraseSeparatorOf(ten.first + 435), u'\r');
}

TEST(ConstantsPhraseDictionary, StageSlices) {
    // The first entry number and count of each slice. Each start is the previous start plus its
    // count, and 757 + 10 × 756 + 644 = 8961.
    const std::array<std::pair<int, int>, 12> pack = {{{1, 757},
                                                       {758, 756},
                                                       {1514, 756},
                                                       {2270, 756},
                                                       {3026, 756},
                                                       {3782, 756},
                                                       {4538, 756},
                                                       {5294, 756},
                                                       {6050, 756},
                                                       {6806, 756},
                                                       {7562, 756},
                                                       {8318, 644}}};
    // Here first is the highest entry and the stage counts downwards: stage 1 covers 8961 to 8205,
    // so stage 2 begins at 8204, and the last runs from 644 to 1. The larger slice is again the
    // first one, so these slices are not the pack slices in reverse.
    const std::array<std::pair<int, int>, 12> unpack = {{{8961, 757},
                                                         {8204, 756},
                                                         {7448, 756},
                                                         {6692, 756},
                                                         {5936, 756},
                                                         {5180, 756},
                                                         {4424, 756},
                                                         {3668, 756},
                                                         {2912, 756},
                                                         {2156, 756},
                                                         {1400, 756},
                                                         {644, 644}}};
    for (int stage = 1; stage <= 12; ++stage) {
        const auto i = static_cast<size_t>(stage - 1);
        EXPECT_EQ(packSlice(stage).first, pack[i].first) << stage;
        EXPECT_EQ(packSlice(stage).count, pack[i].second) << stage;
        EXPECT_EQ(unpackSlice(stage).first, unpack[i].first) << stage;
        EXPECT_EQ(unpackSlice(stage).count, unpack[i].second) << stage;
    }
}

} // namespace
