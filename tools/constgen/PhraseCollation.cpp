/*
 * Turns a phrase into three parallel lists of weights, one per level, so that comparing two keys
 * settles the order by the whole first list, then the second, then the third. The constructor
 * fills a table from code unit to code page 932 code for the kanji, and key reads it together with
 * the kana and symbol helpers. While key walks a phrase it remembers the last character other than
 * ー and 々, because those two take their weight from it. One character without a rank leaves the
 * phrase without a key.
 */
#include "PhraseCollation.h"

#include "Cp932.h"

namespace constgen {
namespace {

constexpr std::u16string_view kGojuon =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";
// Pairs: a small kana and its ordinary-size kana.
constexpr std::u16string_view kSmall = u"ぁあぃいぅうぇえぉおっつゃやゅゆょよゎわ";
// Pairs: a voiced kana and its plain kana.
constexpr std::u16string_view kVoiced =
    u"がかぎきぐくげけごこざさじしずすぜせぞそだたぢちづつでてどとばはびひぶふべへぼほゔう";
// Pairs: a semi-voiced kana and its plain kana.
constexpr std::u16string_view kSemiVoiced = u"ぱはぴひぷふぺへぽほ";

// Each class gets a band of 2^20 weights, so the class outranks whatever weight a character has
// within it. The largest weight inside a band is a kanji code of at most 0xEAA4, far below
// 0x100000.
constexpr uint32_t kClassShift = 20;
constexpr uint32_t classBase(LeadClass c) {
    return static_cast<uint32_t>(c) << kClassShift;
}

struct Kana {
    int base;    // index in kGojuon
    int voicing; // 0 plain, 1 voiced, 2 semi-voiced
    bool small;
    bool katakana;
};

std::optional<Kana> kanaOf(char16_t c) {
    Kana k{-1, 0, false, false};
    if (c >= u'ァ' && c <= u'ヴ') {
        k.katakana = true;
        // Katakana and hiragana run in the same order a fixed distance apart, so one subtraction
        // lets the tables above hold hiragana only. ヵ and ヶ need their own branch, as kSmall has
        // no pair for them.
        c = static_cast<char16_t>(c - (u'ァ' - u'ぁ'));
    } else if (c == u'ヵ' || c == u'ヶ') {
        k.katakana = true;
        k.small = true;
        c = c == u'ヵ' ? u'か' : u'け';
    } else if (c < u'ぁ' || c > u'ゔ') {
        return std::nullopt;
    }
    // Steps two at a time so that only the first kana of a pair matches: が yields か, while か
    // itself yields 0 and stays plain.
    auto pairOf = [](std::u16string_view pairs, char16_t ch) -> char16_t {
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            if (pairs[i] == ch) {
                return pairs[i + 1];
            }
        }
        return 0;
    };
    if (char16_t plain = pairOf(kSmall, c)) {
        k.small = true;
        c = plain;
    } else if (char16_t voiced = pairOf(kVoiced, c)) {
        k.voicing = 1;
        c = voiced;
    } else if (char16_t semi = pairOf(kSemiVoiced, c)) {
        k.voicing = 2;
        c = semi;
    }
    const size_t at = kGojuon.find(c);
    if (at == std::u16string_view::npos) {
        return std::nullopt; // ゐ, ゑ
    }
    k.base = static_cast<int>(at);
    return k;
}

// The gojūon index of the vowel a kana ends in, or -1 for ん.
int vowelOf(int base) {
    // The first seven rows are complete with five kana each, so the remainder is the vowel: き has
    // index 6 and gives 1, い.
    if (base < 35) {
        return base % 5;
    }
    switch (base) {
    case 35: // や
    case 43: // わ
        return 0;
    case 36: // ゆ
        return 2;
    case 37: // よ
    case 44: // を
        return 4;
    case 45: // ん
        return -1;
    default: // ら行
        return (base - 38) % 5;
    }
}

std::optional<uint32_t> symbolWeight(char16_t c, uint32_t& form) {
    form = 0;
    if (c >= 0xFF01 && c <= 0xFF5E) {
        form = 1;
        c = static_cast<char16_t>(c - 0xFEE0);
    }
    if (c == u'、') {
        return uint32_t{','} * 2;
    }
    if (c == u'。') {
        return uint32_t{'.'} * 2 + 1;
    }
    if (c == u'〆') {
        return 0x100;
    }
    if (c >= 0x21 && c <= 0x7E && !(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z') &&
        !(c >= u'a' && c <= u'z')) {
        // Doubling leaves an odd weight free after each character, and 。 uses one: the full stop
        // weighs 92, 。 93 and the solidus 94. The highest, ~ at 252, stays below the 0x100 of 〆.
        return uint32_t{c} * 2;
    }
    return std::nullopt;
}

} // namespace

PhraseCollation::PhraseCollation(const std::vector<Cp932Char>& repertoire)
    : jisKanjiCode_(0x10000, 0) {
    for (const Cp932Char& ch : repertoire) {
        const unsigned code = ch.code();
        // JIS X 0208 kanji: levels 1 and 2, rows 16-84 (0x889F-0xEAA4).
        if (ch.doubleByte() && code >= 0x889F && code <= 0xEAA4 && ch.unit != u'々') {
            jisKanjiCode_[ch.unit] = static_cast<uint16_t>(code);
        }
    }
}

std::optional<LeadClass> PhraseCollation::leadClass(char16_t c) {
    if ((c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９')) {
        return LeadClass::Digit;
    }
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'Ａ' && c <= u'Ｚ') ||
        (c >= u'ａ' && c <= u'ｚ')) {
        return LeadClass::Latin;
    }
    // ー is classed as kana here, although key gives nothing for a phrase that begins with it.
    if (kanaOf(c) || c == u'ー') {
        return LeadClass::Kana;
    }
    // This range is wider than the JIS X 0208 table, so a character can be classed as kanji and
    // still have no key.
    if (c >= 0x4E00 && c <= 0x9FFF) {
        return LeadClass::Kanji;
    }
    uint32_t form = 0;
    if (symbolWeight(c, form)) {
        return LeadClass::Symbol;
    }
    return std::nullopt;
}

std::optional<CollationKey> PhraseCollation::key(std::u16string_view phrase) const {
    CollationKey key;
    for (auto& level : key.levels) {
        level.reserve(phrase.size());
    }
    char16_t previous = 0;
    for (char16_t c : phrase) {
        uint32_t w1 = 0;
        uint32_t w2 = 0;
        uint32_t w3 = 0;
        uint32_t form = 0;
        if (const auto kana = kanaOf(c)) {
            w1 = classBase(LeadClass::Kana) + static_cast<uint32_t>(kana->base);
            w2 = static_cast<uint32_t>(kana->voicing);
            w3 = (kana->small ? 0u : 2u) + (kana->katakana ? 0u : 1u);
        } else if (c == u'ー') {
            // In カー, カ has index 5 and so vowel 0: ー weighs as あ, and form 4 puts it after a
            // written あ, whose form is 3.
            const auto before = kanaOf(previous);
            if (!before || vowelOf(before->base) < 0) {
                return std::nullopt;
            }
            w1 = classBase(LeadClass::Kana) + static_cast<uint32_t>(vowelOf(before->base));
            w3 = 4;
        } else if (c == u'々') {
            if (previous == 0 || jisKanjiCode_[previous] == 0) {
                return std::nullopt;
            }
            w1 = classBase(LeadClass::Kanji) + jisKanjiCode_[previous];
            w3 = 1;
        } else if (jisKanjiCode_[c] != 0) {
            w1 = classBase(LeadClass::Kanji) + jisKanjiCode_[c];
        } else if (c >= u'0' && c <= u'9') {
            w1 = classBase(LeadClass::Digit) + (c - u'0');
        } else if (c >= u'０' && c <= u'９') {
            w1 = classBase(LeadClass::Digit) + (c - u'０');
            w3 = 1;
        } else if (c >= u'A' && c <= u'Z') {
            w1 = classBase(LeadClass::Latin) + (c - u'A');
        } else if (c >= u'a' && c <= u'z') {
            w1 = classBase(LeadClass::Latin) + (c - u'a');
            w3 = 1;
        } else if (c >= u'Ａ' && c <= u'Ｚ') {
            w1 = classBase(LeadClass::Latin) + (c - u'Ａ');
            w3 = 2;
        } else if (c >= u'ａ' && c <= u'ｚ') {
            w1 = classBase(LeadClass::Latin) + (c - u'ａ');
            w3 = 3;
        } else if (const auto s = symbolWeight(c, form)) {
            w1 = classBase(LeadClass::Symbol) + *s;
            w3 = form;
        } else {
            return std::nullopt;
        }
        // Separate lists let the base weights of the whole phrase outrank its voicing: がい sorts
        // before かき because い weighs less than き.
        key.levels[0].push_back(w1);
        key.levels[1].push_back(w2);
        key.levels[2].push_back(w3);
        // ー repeats the vowel of the kana before it, 々 the kanji before it.
        if (c != u'ー' && c != u'々') {
            previous = c;
        }
    }
    return key;
}

} // namespace constgen
