/*
 * Builds random plain texts, key codes and strengths by drawing and rejecting: plainText and
 * keyCode make a whole candidate and start again until the matching acceptable check passes. Those
 * checks are static and apply the input rules themselves, running the packing stages for the
 * repetition rule. Every draw advances the one engine rng_, so the order of calls decides the
 * values. caseSeed derives an engine seed for one case, fromEnvironment reads the run's settings,
 * and escaped makes a text printable for a failure report.
 */
#include "property/RandomTexts.h"

#include "phrases/PhrasePacking.h"
#include "phrases/PhraseTokens.h"
#include "runtime/NoWindowUi.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

namespace korimaru::testing {

namespace {

// Kanji of JIS X 0208 (so of code page 932): common ones, some above U+8000
// (negative signed codes) and a few of level 2.
const Text kKanji =
    u"一二三四五六七八九十百千万円年月日時分週曜春夏秋冬朝昼夜今午前後左右上下中外内大小高長"
    u"短新古多少山川田林森石花草竹木水火土金空天気雨雪風雲星海池里町村市国駅道店家室門戸窓校"
    u"学生先友名字文本紙手足目耳口鼻顔頭体心思考知言話語読書聞見歩走休行来帰入出立座食飲買売"
    u"作使持待送開閉始終教習研究計画地図場所東西南北光明暗白黒赤青緑茶色音楽歌絵鳥魚犬猫馬牛"
    u"羊虫貝肉米麦野菜果物父母兄弟姉妹男女子親族会社員医者銀病院電車自転動科理算数漢英平和安"
    u"全問題答正誤鬱龍鷹蝶麒麟";

// Both ends are included, so '0' to '9' gives 10 characters. The counter is wider than char16_t
// because a 16-bit one would wrap to 0 after U+FFFF and never pass such a last.
Text range(char16_t first, char16_t last) {
    Text t;
    for (char32_t c = first; c <= last; ++c) {
        t.push_back(static_cast<char16_t>(c));
    }
    return t;
}

const Text kHiragana = range(u'\u3041', u'\u3093');         // ぁ..ん
const Text kKatakana = range(u'\u30A1', u'\u30F6') + u"ー"; // ァ..ヶ, ー
const Text kAsciiLetters = range(u'A', u'Z') + range(u'a', u'z');
const Text kAsciiDigits = range(u'0', u'9');
// With the 52 letters and 10 digits, these 32 marks make up the 94 codes 0x21-0x7E; the ASCII
// space comes from kBlanks.
const Text kAsciiPunctuation = u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
const Text kFullWidth = range(u'\uFF01', u'\uFF5E');         // ！..～
const Text kHalfWidthKatakana = range(u'\uFF61', u'\uFF9F'); // ｡..ﾟ
const Text kBlanks = u" \u3000";
const Text kJapanesePunctuation = u"、。・「」";

// Plain-text character classes and their weights (line ends are drawn apart).
enum class PlainClass {
    Kanji,
    Hiragana,
    Katakana,
    Letter,
    Digit,
    Punctuation,
    FullWidth,
    Blank,
    LineEnd,
    Phrase // a phrase of the dictionary, or its start where the text has no room for all of it
};

struct Weighted {
    PlainClass cls;
    int weight;
};

// The weights add up to 125 and count draws, not characters: 25 of 125 draws pick a phrase, but
// one such draw can add several characters.
constexpr Weighted kPlainWeights[] = {
    {PlainClass::Kanji, 24},     {PlainClass::Hiragana, 18}, {PlainClass::Katakana, 12},
    {PlainClass::Letter, 12},    {PlainClass::Digit, 6},     {PlainClass::Punctuation, 6},
    {PlainClass::FullWidth, 10}, {PlainClass::Blank, 5},     {PlainClass::LineEnd, 7},
    {PlainClass::Phrase, 25},
};

// Each step (adding a constant, xor with a right shift, multiplying by an odd number) can be
// undone modulo 2^64, so different inputs always give different outputs. caseSeed relies on this.
uint64_t splitmix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// What the encrypt command goes on with: the packed text, or the plain text
// where the packed one is short and holds a token or a line end.
Text afterPacking(const Text& plain) {
    // The session and the UI live for this call only; the stages run over them in array order,
    // each taking the text the one before it returned.
    Session s;
    NoWindowUi ui;
    Text packed = plain;
    for (PackStage stage : PackPhrasesStages) {
        packed = stage(s, ui, packed);
    }
    // The length that counts is the packed one: 10 characters with a Tab bring the plain text
    // back, 11 keep the packed text.
    const bool dropped =
        packed.size() <= 10 && (contains(packed, u"\t") || contains(packed, u"\r"));
    return dropped ? plain : packed;
}

// The repetition check: more than Int(n/2) + Int(n/6) of one character in a
// text of n > 8 characters.
bool tooRepetitive(const Text& t) {
    // The two divisions truncate separately, so the limit is not two thirds of n: for n = 11 it is
    // 5 + 1 = 6, and a seventh occurrence is too many.
    const int n = static_cast<int>(t.size());
    std::map<char16_t, int> counts;
    for (char16_t c : t) {
        ++counts[c];
    }
    if (n > 8) {
        for (const auto& [c, count] : counts) {
            if (count > n / 2 + n / 6) {
                return true;
            }
        }
    }
    return false;
}

// Unset and empty both return false and leave out untouched, so the caller's default stands.
// from_chars takes no sign or leading blank and reports overflow; the check on end also refuses
// trailing characters such as "12x".
bool readUnsigned(const char* name, uint64_t& out) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return false;
    }
    std::string_view v(value);
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    if (ec != std::errc() || end != v.data() + v.size()) {
        throw std::invalid_argument(std::string(name) + " is not a whole number: " + value);
    }
    return true;
}

} // namespace

// The distribution is made anew for each draw, so rng_ holds all the state. The standard does not
// fix its algorithm, so a seed repeats its values only with the same standard library.
int RandomTexts::uniform(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
}

// The pool must not be empty, or the upper bound would be -1. One code unit is taken, so a pool
// cannot hold surrogate pairs.
char16_t RandomTexts::pick(const Text& pool) {
    return pool[static_cast<std::size_t>(uniform(0, static_cast<int>(pool.size()) - 1))];
}

// Fills a text to exactly n code units with weighted draws, then keeps it or starts over with a
// new length. No draw may overshoot n, which is why line ends and phrases look at the room left.
Text RandomTexts::plainText() {
    int total = 0;
    for (const auto& w : kPlainWeights) {
        total += w.weight;
    }
    for (;;) {
        const int n = uniform(7, 25);
        Text t;
        while (static_cast<int>(t.size()) < n) {
            // Walks the table, subtracting weights: r = 50 passes Kanji (26 left) and Hiragana (8
            // left) and stops at Katakana, as 8 < 12. Since r is below the total, some entry
            // always matches.
            int r = uniform(0, total - 1);
            PlainClass cls = kPlainWeights[0].cls;
            for (const auto& w : kPlainWeights) {
                if (r < w.weight) {
                    cls = w.cls;
                    break;
                }
                r -= w.weight;
            }
            switch (cls) {
            case PlainClass::Kanji:
                t.push_back(pick(kKanji));
                break;
            case PlainClass::Hiragana:
                t.push_back(pick(kHiragana));
                break;
            case PlainClass::Katakana:
                t.push_back(pick(kKatakana));
                break;
            case PlainClass::Letter:
                t.push_back(pick(kAsciiLetters));
                break;
            case PlainClass::Digit:
                t.push_back(pick(kAsciiDigits));
                break;
            case PlainClass::Punctuation:
                t.push_back(uniform(0, 3) == 0 ? pick(kJapanesePunctuation)
                                               : pick(kAsciiPunctuation));
                break;
            case PlainClass::FullWidth:
                t.push_back(pick(kFullWidth));
                break;
            case PlainClass::Blank:
                t.push_back(pick(kBlanks));
                break;
            case PlainClass::LineEnd:
                // A CR LF needs two places. With one left nothing is added and the loop draws
                // another class, so the pair is never split.
                if (n - static_cast<int>(t.size()) >= 2) {
                    t += u"\r\n";
                }
                break;
            case PlainClass::Phrase: {
                // Phrase numbers start at 1. The loop condition leaves at least one place free, so
                // the subtraction below cannot wrap.
                const TextView phrase = phraseOf(uniform(1, PhraseEntryCount));
                t += phrase.substr(0, static_cast<std::size_t>(n) - t.size());
                break;
            }
            }
        }
        if (acceptablePlain(t)) {
            return t;
        }
    }
}

// Of ten equal outcomes, two give kanji, six give one pool each, and the last two (8 and 9) give
// ASCII without the space.
char16_t RandomTexts::keyChar() {
    switch (uniform(0, 9)) {
    case 0:
    case 1:
        return pick(kKanji);
    case 2:
        return pick(kHiragana);
    case 3:
        return pick(kKatakana);
    case 4:
        return pick(kHalfWidthKatakana);
    case 5:
        return pick(kFullWidth);
    case 6:
        return pick(kBlanks);
    case 7:
        return pick(kJapanesePunctuation);
    default:
        return static_cast<char16_t>(uniform(0x21, 0x7E)); // ASCII printable
    }
}

Text RandomTexts::keyCode() {
    for (;;) {
        const int n = uniform(7, 38);
        Text t;
        for (int i = 0; i < n; ++i) {
            t.push_back(keyChar());
        }
        // Blanks may fall at the ends, so a candidate of 7 characters that starts or ends with an
        // ASCII space is redrawn.
        if (acceptableKey(t)) {
            return t;
        }
    }
}

int RandomTexts::strength() {
    return uniform(1, 4);
}

// The three draws share one engine, so reordering them or adding a draw changes the case that a
// given seed replays.
RoundTripCase RandomTexts::nextCase() {
    RoundTripCase c;
    c.plain = plainText();
    c.key = keyCode();
    c.strength = strength();
    return c;
}

// The cheap checks on form come first, so the packing stages see only texts of valid length with
// paired line ends.
bool RandomTexts::acceptablePlain(const Text& t) {
    const int n = static_cast<int>(t.size());
    if (n < 7 || n > 25) {
        return false;
    }
    bool allLineEnds = true;
    for (int i = 0; i < n; ++i) {
        const char16_t c = t[static_cast<std::size_t>(i)];
        if (c == u'\t' || c == u'\b') {
            return false;
        }
        if (c == u'\r') {
            if (i + 1 >= n || t[static_cast<std::size_t>(i) + 1] != u'\n') {
                return false; // a lone CR
            }
            // Skips the LF of the pair; an LF the loop does reach is therefore a lone one.
            ++i;
            continue;
        }
        if (c == u'\n') {
            return false; // a lone LF
        }
        allLineEnds = false;
    }
    // Needs its own test: four CR LF pairs hold two different characters, four of each, and would
    // pass both checks below.
    if (allLineEnds) {
        return false;
    }
    std::map<char16_t, int> counts;
    for (char16_t c : t) {
        ++counts[c];
    }
    if (counts.size() < 2) {
        return false; // one character repeated
    }
    // The command checks the text that goes on after packing, where a token's
    // separator counts like any other character.
    return !tooRepetitive(afterPacking(t));
}

bool RandomTexts::acceptableKey(const Text& key) {
    if (key.size() < 7 || key.size() > 38) {
        return false;
    }
    // Blanks count as characters here, so a space can be one of the three different ones.
    std::set<char16_t> distinct;
    for (char16_t c : key) {
        if (c == u'\t' || c == u'\b' || c == u'\r' || c == u'\n') {
            return false;
        }
        distinct.insert(c);
    }
    if (distinct.size() < 3) {
        return false; // a weak key code
    }
    const auto first = key.find_first_not_of(u' ');
    if (first == Text::npos) {
        return false;
    }
    // Only U+0020 is trimmed; U+3000 counts towards the length. "  abcdef  " runs from 2 to 7,
    // which makes 6 and fails.
    const auto last = key.find_last_not_of(u' ');
    return last - first + 1 >= 7; // the trimmed key code
}

std::string escaped(const Text& t) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (char16_t c : t) {
        switch (c) {
        case u'\\':
            out += "\\\\";
            break;
        case u'"':
            out += "\\\"";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out.push_back(static_cast<char>(c));
            } else {
                out += "\\u";
                // Four digits are always written, highest first, so a following letter or digit
                // cannot be read as part of the code: U+6F22 gives 6, F, 2, 2.
                for (int shift = 12; shift >= 0; shift -= 4) {
                    out.push_back(hex[(c >> shift) & 0xF]);
                }
            }
        }
    }
    return out;
}

PropertySettings PropertySettings::fromEnvironment() {
    PropertySettings s;
    readUnsigned("KORIMARU_PROPERTY_CASES", s.cases);
    // Each call of the device gives 32 bits; two are joined to fill the 64-bit seed.
    if (!readUnsigned("KORIMARU_PROPERTY_SEED", s.seed)) {
        std::random_device device;
        s.seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    }
    // The flag records that the variable was set, which tells a request for case 0 from no
    // request.
    s.onlyOneCase = readUnsigned("KORIMARU_PROPERTY_CASE", s.onlyCase);
    return s;
}

// The seed is mixed before the index goes in; with a bare xor, seed 5 case 0 and seed 4 case 1
// would be the same case. Under one seed, different indexes always get different seeds.
uint64_t caseSeed(uint64_t seed, uint64_t index) {
    return splitmix64(splitmix64(seed) ^ index);
}

} // namespace korimaru::testing
