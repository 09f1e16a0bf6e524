// PhraseDictionary: the 8,961 phrases that phrase packing turns into
// two-character tokens, longest first.
//
// What the dictionary must keep (the validator test checks each against the
// committed data): 2 phrases of 16 characters down to 1,932 of 3, each length
// one contiguous run; per length a fixed number of Japanese phrases,
// web-address fragments and others (ASCII words and five mixed pieces); within
// a length the three-level collation of PhraseCollation.h, strictly ascending;
// at lengths 3-5 fixed blocks (where the kanji-led phrases begin, where the
// domain fragments stand); every Japanese character in CodeCharSet; no blank,
// U+3000, control character or half-width katakana anywhere.
//
// Where the phrases come from:
//  - Japanese: first the everyday phrases of PhraseHandLists.cpp, then
//    phrases built from the IPA dictionary (package mecab-ipadic): frequent
//    nouns alone and with a particle or です, verbs in their common polite,
//    past, negative and te forms, adjectives with です and in their past and
//    negative forms, adverbs, interjections and conjunctions. A word's rank in
//    its part of speech (by the dictionary's cost, the lower the more
//    frequent) plus a penalty for the ending it takes and for rare kanji
//    orders the candidates; each length (at lengths 3-5: each of the kana-led
//    and the kanji-led blocks) takes its best.
//  - Web-address fragments: the rules of the public suffix list (package
//    publicsuffix) after a full stop, alone and with a solidus, common ones
//    first, and the hand-written fragments that begin with a letter.
//  - Others: the hand-written ASCII words and mixed pieces.
//
// The generator prints the dictionary's descriptive statistics (character
// classes, containment, borders, phrases that begin with an earlier token's
// character); they describe, they are not rules.

#include "Cp932.h"
#include "Generators.h"
#include "PhraseCollation.h"
#include "PhraseHandLists.h"
#include "PhraseSources.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace constgen {
namespace {

constexpr int kEntryCount = 8961;
// Entries up to this number take one lead character for their token and the rest another, both
// counting through the same token list. 8,961 - 7,240 leaves 1,721 entries that use its first
// characters a second time.
constexpr int kTabEntries = 7240;
constexpr int kMaxJapaneseLength = 14;

// One row of the plan: the phrases of a length must number exactly japanese + web + others, so
// length 8 asks for 396 + 133 + 3 = 532. Over all rows the columns add up to 7,992, 943 and 26,
// together kEntryCount. A change in one row has to be balanced in another and carried into
// kStageKinds.
struct LengthPlan {
    int length;
    int japanese;
    int web;
    int others;
};
// Longest first; the runs follow one another from entry 1.
constexpr std::array<LengthPlan, 14> kLengths = {{
    {16, 0, 2, 0},
    {15, 0, 6, 0},
    {14, 1, 12, 0},
    {13, 1, 27, 0},
    {12, 28, 48, 0},
    {11, 40, 44, 0},
    {10, 113, 66, 0},
    {9, 183, 102, 2},
    {8, 396, 133, 3},
    {7, 676, 145, 5},
    {6, 1046, 142, 4},
    {5, 1478, 121, 3},
    {4, 2125, 71, 6},
    {3, 1905, 24, 3},
}};

// At lengths 3-5 the kana-led and the kanji-led Japanese phrases fill blocks
// of fixed size (length 3 also holds the 、- and 。-led phrases).
struct LeadSplit {
    int length;
    int kanaLed;
    int kanjiLed;
};
// Each pair must agree with the japanese column of kLengths: 945 + 533 = 1,478 and 1,254 + 871 =
// 2,125. At length 3 the pair gives 1,900, and the other 5 of the 1,905 places belong to the
// phrases led by 、 or 。, which do not come from the pool.
constexpr std::array<LeadSplit, 3> kSplits = {{{5, 945, 533}, {4, 1254, 871}, {3, 814, 1086}}};

// Web-address fragments: 920 begin with a full stop, 476 end with a solidus.
constexpr int kDotLed = 920;
// This total covers the letter-led fragments as well as those led by a full stop, so
// generatePhraseDictionary takes off the letter-led ones and the two-letter suffixes with a
// solidus before it hands the rest to dotLedFragments.
constexpr int kSlashEnding = 476;

int len(std::u16string_view s) {
    return static_cast<int>(s.size());
}

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// ---------------------------------------------------------------------------
// Japanese candidates

class JapanesePool {
public:
    // The pool works in two phases: offer gathers the candidates with their best scores, then take
    // hands out the winners. It keeps a reference to the collation, which must outlive it, and
    // turns the character set into one flag per code unit, since acceptable looks up character
    // after character.
    JapanesePool(const PhraseCollation& collation, std::u16string_view codeCharSet)
        : collation_(collation), inSet_(0x10000, false) {
        for (char16_t c : codeCharSet) {
            inSet_[c] = true;
        }
    }

    // Keeps the best score of each text that may be a Japanese phrase.
    void offer(std::u16string text, int64_t score) {
        if (!acceptable(text)) {
            return;
        }
        // The same text can arise from several words and endings, and its lowest score wins
        // whatever the order of the offers. emplace leaves an existing entry as it is, hence the
        // second step.
        auto [it, inserted] = best_.emplace(std::move(text), score);
        if (!inserted && score < it->second) {
            it->second = score;
        }
    }

    // The best `count` texts of `length` whose first character is of class
    // `lead` (any of kana and kanji when `lead` is empty).
    std::vector<std::u16string> take(int length, std::optional<LeadClass> lead, int count) {
        // The buckets are filled once, at the first call that finds them empty. A text offered
        // after that would not get in, so the offers must all come before the first take. The
        // buckets point at the keys of best_, which stay put because an unordered_map does not
        // move its elements.
        if (buckets_.empty()) {
            for (const auto& [text, score] : best_) {
                // acceptable lets in only texts led by a kana or a kanji, so there is a class to
                // read here.
                const LeadClass c = *PhraseCollation::leadClass(text.front());
                buckets_[{len(text), c}].emplace_back(score, &text);
            }
        }
        std::vector<std::pair<int64_t, const std::u16string*>> found;
        for (const LeadClass c : {LeadClass::Kana, LeadClass::Kanji}) {
            if (!lead || c == *lead) {
                // Indexing creates an empty bucket for a length and class without candidates, so a
                // shortage shows in the count below.
                const auto& bucket = buckets_[{length, c}];
                found.insert(found.end(), bucket.begin(), bucket.end());
            }
        }
        std::erase_if(found, [&](const auto& f) { return taken_.count(*f.second) > 0; });
        // The loop at the end reads the first count elements, so this has to hold before it runs.
        require(static_cast<int>(found.size()) >= count,
                "only " + std::to_string(found.size()) + " Japanese candidates of length " +
                    std::to_string(length) + " for " + std::to_string(count) + " places");
        // best_ has no fixed iteration order, so equal scores are settled by the text. Otherwise
        // the phrases chosen at the cut-off could differ from one standard library to another.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : *a.second < *b.second;
        });
        std::vector<std::u16string> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(*found[static_cast<size_t>(i)].second);
            taken_.insert(out.back());
        }
        return out;
    }

private:
    // A phrase has to be longer than the two characters of its token, and kLengths has no Japanese
    // phrase above 14. The lead must be kana or kanji because take divides the texts by it; ー is
    // named apart since leadClass counts it as kana. The key test at the end turns away what the
    // ranges let through, such as ゐ, a ー after ん or after a kanji, or a kanji outside the
    // collation's table.
    bool acceptable(std::u16string_view text) const {
        if (text.size() < 3 || len(text) > kMaxJapaneseLength) {
            return false;
        }
        const auto lead = PhraseCollation::leadClass(text.front());
        if (!lead || (*lead != LeadClass::Kana && *lead != LeadClass::Kanji) ||
            text.front() == u'ー') {
            return false;
        }
        for (char16_t c : text) {
            if (c < 0x80 || !inSet_[c] || (c >= 0xFF61 && c <= 0xFF9F)) {
                return false;
            }
            const bool kana =
                (c >= u'ぁ' && c <= u'ゔ') || (c >= u'ァ' && c <= u'ヶ') || c == u'ー';
            const bool kanji = c >= 0x4E00 && c <= 0x9FFF;
            const bool mark =
                std::u16string_view(u"々〆。、！？～").find(c) != std::u16string_view::npos;
            if (!kana && !kanji && !mark) {
                return false;
            }
        }
        return collation_.key(text).has_value();
    }

    const PhraseCollation& collation_;
    std::vector<bool> inSet_;
    // The lowest score seen for each text; lower is better, and the hand-written phrases lie below
    // zero.
    std::unordered_map<std::u16string, int64_t> best_;
    // Texts already handed out, so that a later take over the same length and class cannot return
    // them again.
    std::unordered_set<std::u16string> taken_;
    // The candidates by length and by the class of their first character.
    std::map<std::pair<int, LeadClass>, std::vector<std::pair<int64_t, const std::u16string*>>>
        buckets_;
};

// An ending and what it costs a candidate, in ranks of its word.
struct Ending {
    std::u16string_view text;
    int64_t penalty;
};

// A penalty is added to the word's rank, so it says how many places down the list an ending is
// worth: the noun at rank 0 with が scores 200, the same as the bare noun at rank 200 when neither
// has a penalty of its own. Scores compete only within one length and, at lengths 3-5, within one
// lead class.
constexpr Ending kNounEndings[] = {
    {u"", 0},        {u"の", 100},      {u"は", 200},
    {u"が", 200},    {u"を", 200},      {u"に", 200},
    {u"で", 300},    {u"も", 400},      {u"と", 500},
    {u"です", 500},  {u"から", 800},    {u"まで", 1000},
    {u"へ", 1200},   {u"でした", 1200}, {u"では", 1500},
    {u"には", 1500}, {u"ですか", 1500}, {u"だけ", 2000},
    {u"でも", 2000}, {u"など", 2000},   {u"について", 2500},
};
// The bare noun is not in this list because the verbal nouns also go through kNounEndings, which
// holds the empty ending.
constexpr Ending kVerbalNounEndings[] = {
    {u"する", 300},
    {u"します", 300},
    {u"して", 300},
    {u"しました", 400},
    {u"しています", 800},
    {u"してください", 800},
    {u"しない", 1500},
    {u"しません", 1500},
    {u"できます", 1500},
    {u"していました", 1500},
    {u"しましょう", 2000},
    {u"されました", 2500},
    {u"をお願いします", 2500},
};
constexpr Ending kAdjectivalNounEndings[] = {
    {u"な", 300}, {u"に", 300}, {u"です", 500}, {u"だ", 800}, {u"でした", 1200},
};
// On a verb's continuative form (行き, 食べ).
constexpr Ending kPoliteEndings[] = {
    {u"ます", 0},        {u"ました", 0},      {u"ません", 500},    {u"ましょう", 800},
    {u"たい", 800},      {u"ますか", 1000},   {u"ませんか", 1500}, {u"ませんでした", 1500},
    {u"たいです", 1500}, {u"ましたが", 2000}, {u"ながら", 2500},
};
// On a verb's te-connecting form (行っ, 読ん); て and た become で and だ after
// ん and in the ga-row.
constexpr Ending kTeEndings[] = {
    {u"て", 0},           {u"た", 0},      {u"ています", 300},   {u"ている", 500},
    {u"てください", 500}, {u"たら", 800},  {u"ていました", 800}, {u"ていた", 800},
    {u"てから", 1500},    {u"ても", 1500}, {u"てる", 1500},
};
constexpr Ending kNegativeEndings[] = {
    {u"ない", 200},
    {u"なかった", 800},
    {u"ないで", 1500},
};
constexpr Ending kBaseVerbEndings[] = {
    {u"", 0},
    {u"ので", 1500},
    {u"から", 1500},
    {u"こと", 2000},
};
constexpr Ending kAdjectiveEndings[] = {
    {u"", 0}, {u"です", 300}, {u"ですね", 1500}, {u"ので", 2000}, {u"けど", 2000},
};

struct Lemma {
    std::u16string surface;
    int32_t cost;
};

// The lemmas of one part of speech, most frequent first, at most `limit`.
std::vector<Lemma> ranked(std::vector<Lemma> lemmas, size_t limit) {
    // Sorting first makes the earliest copy of a repeated surface its cheapest, so dropping the
    // later copies keeps the lowest cost. Equal costs fall back on the surface, which keeps the
    // ranks the same from run to run. The index in the result is the rank that the scores are
    // built on.
    std::sort(lemmas.begin(), lemmas.end(), [](const Lemma& a, const Lemma& b) {
        return a.cost != b.cost ? a.cost < b.cost : a.surface < b.surface;
    });
    std::vector<Lemma> unique;
    std::unordered_set<std::u16string> seen;
    for (Lemma& l : lemmas) {
        // insert puts its own copy of the surface into seen, so the lemma can be moved from
        // afterwards.
        if (seen.insert(l.surface).second) {
            unique.push_back(std::move(l));
        }
        if (unique.size() == limit) {
            break;
        }
    }
    return unique;
}

// How much rarer kanji weigh a word down: by how few words of the dictionary
// hold the kanji, and level-2 kanji more.
class KanjiRarity {
public:
    // Counts words and not occurrences, hence the set: 日曜日 adds one to 日, not two. The counting
    // has to be finished before the first call of penalty, or words scored early would look rarer
    // than they are.
    void count(std::u16string_view word) {
        std::set<char16_t> kanji;
        for (char16_t c : word) {
            if (c >= 0x4E00 && c <= 0x9FFF) {
                kanji.insert(c);
            }
        }
        for (char16_t c : kanji) {
            ++words_[c];
        }
    }
    // The rarest kanji decides, not the sum. A kanji counted in 30 words costs (40 - 30) * 75 =
    // 750, one counted in 40 or more costs nothing, and one never counted costs 3,000. A level-2
    // kanji costs 3,000 whatever its count, which is also the most a word can pay. A word without
    // kanji pays nothing.
    int64_t penalty(std::u16string_view word, const std::vector<Cp932Char>& repertoire) const {
        int64_t p = 0;
        for (char16_t c : word) {
            if (c < 0x4E00 || c > 0x9FFF) {
                continue;
            }
            const auto it = words_.find(c);
            const int64_t n = it == words_.end() ? 0 : it->second;
            p = std::max(p, std::max<int64_t>(0, 40 - n) * 75);
            if (levelTwo(c, repertoire)) {
                p = std::max<int64_t>(p, 3000);
            }
        }
        return p;
    }

private:
    static bool levelTwo(char16_t c, const std::vector<Cp932Char>& repertoire) {
        // The binary search needs the repertoire in ascending order of unit. Level 2 of JIS X 0208
        // starts at code 0x989F, so the code alone tells the levels apart.
        const auto it =
            std::lower_bound(repertoire.begin(), repertoire.end(), c,
                             [](const Cp932Char& ch, char16_t u) { return ch.unit < u; });
        return it != repertoire.end() && it->unit == c && it->code() >= 0x989F;
    }
    std::unordered_map<char16_t, int> words_;
};

bool holdsKatakana(std::u16string_view s) {
    // ー lies beyond the end of this range, so a hiragana word with a long vowel mark is not taken
    // for katakana.
    return std::any_of(s.begin(), s.end(), [](char16_t c) { return c >= u'ァ' && c <= u'ヶ'; });
}

// Loanwords and sound words in katakana fill the word list far beyond their
// share of everyday writing.
int64_t katakanaPenalty(std::u16string_view s) {
    return holdsKatakana(s) ? 2500 : 0;
}

// 読ん shows by its last character that it takes で. 泳い does not, so there the ガ行 in the conjugation
// type has to tell. The surface must not be empty.
bool voicedTe(const IpaWord& w) {
    return w.surface.back() == u'ん' || w.conjType.find(u"ガ行") != std::u16string::npos;
}

// Only the first character changes: ていました becomes でいました and たら becomes だら. An ending that starts
// with something else comes back as it was.
std::u16string voicedEnding(std::u16string_view ending) {
    std::u16string e(ending);
    if (!e.empty() && e.front() == u'て') {
        e.front() = u'で';
    } else if (!e.empty() && e.front() == u'た') {
        e.front() = u'だ';
    }
    return e;
}

void offerJapanese(JapanesePool& pool, const std::vector<Cp932Char>& repertoire) {
    // Hand-written everyday phrases first.
    int64_t order = -1'000'000;
    // Scores built from the dictionary are never below zero, so these phrases beat them and keep
    // the order of their list, as long as it holds no more than a million. A phrase the pool
    // refuses still uses up its number.
    for (std::u16string_view p : everydayPhrases()) {
        pool.offer(std::u16string(p), order++);
    }

    KanjiRarity rarity;
    // Reading a file also feeds the rarity counts, which is why all the files are read before the
    // first of their words is offered. Where the lemma is an asterisk, the surface is counted
    // instead. Each row counts, so a verb listed in several conjugated forms adds one to its kanji
    // for each of them.
    auto read = [&](const std::string& file) {
        std::vector<IpaWord> words = readIpaDictionary(file);
        for (const IpaWord& w : words) {
            rarity.count(w.lemma == u"*" ? w.surface : w.lemma);
        }
        return words;
    };
    const auto nouns = read("Noun.csv");
    const auto verbalNouns = read("Noun.verbal.csv");
    const auto adjectivalNouns = read("Noun.adjv.csv");
    const auto adverbialNouns = read("Noun.adverbal.csv");
    const auto pronouns = read("Noun.demonst.csv");
    const auto verbs = read("Verb.csv");
    const auto adjectives = read("Adj.csv");
    const auto adverbs = read("Adverb.csv");
    const auto interjections = read("Interjection.csv");
    const auto conjunctions = read("Conjunction.csv");
    const auto adnominals = read("Adnominal.csv");

    // The rank comes from the order by cost within the given list, so the position of a row in its
    // file does not matter.
    auto lemmasOf = [](const std::vector<IpaWord>& words, size_t limit) {
        std::vector<Lemma> out;
        for (const IpaWord& w : words) {
            out.push_back({w.surface, w.cost});
        }
        return ranked(std::move(out), limit);
    };
    // Each list starts again at rank 0, so the first pronoun competes on equal terms with the
    // first noun. For example, a word at rank 12 whose rarest kanji is found in 30 words, with the
    // ending です, scores 12 + 750 + 500 = 1,262; in katakana, rank 12 with です would score 12 +
    // 2,500 + 500 = 3,012.
    auto offerWith = [&](const std::vector<Lemma>& lemmas, std::span<const Ending> endings) {
        for (size_t rank = 0; rank < lemmas.size(); ++rank) {
            const Lemma& l = lemmas[rank];
            const int64_t base = static_cast<int64_t>(rank) +
                                 rarity.penalty(l.surface, repertoire) + katakanaPenalty(l.surface);
            for (const Ending& e : endings) {
                pool.offer(l.surface + std::u16string(e.text), base + e.penalty);
            }
        }
    };
    constexpr Ending kBare[] = {{u"", 0}};
    offerWith(lemmasOf(nouns, 6000), kNounEndings);
    offerWith(lemmasOf(adverbialNouns, 1000), kNounEndings);
    offerWith(lemmasOf(pronouns, 60), kNounEndings);
    // The verbal nouns are offered twice, here as ordinary nouns and next with the forms of する.
    offerWith(lemmasOf(verbalNouns, 2500), kNounEndings);
    offerWith(lemmasOf(verbalNouns, 2500), kVerbalNounEndings);
    offerWith(lemmasOf(adjectivalNouns, 1500), kAdjectivalNounEndings);
    offerWith(lemmasOf(adverbs, 1500), kBare);
    offerWith(lemmasOf(interjections, 400), kBare);
    offerWith(lemmasOf(conjunctions, 400), kBare);
    offerWith(lemmasOf(adnominals, 200), kBare);

    // Verbs and adjectives: the lemma's rank by the cost of its base form;
    // each conjugated form takes its own endings.
    auto rankOfLemmas = [](const std::vector<IpaWord>& words, size_t limit) {
        // Only the base-form rows are ranked, which gives a lemma one rank that its conjugated
        // rows then share through the map. The key is the lemma and not the surface, because the
        // loops below look up rows whose surface is a conjugated form.
        std::vector<Lemma> bases;
        for (const IpaWord& w : words) {
            if (w.posDetail == u"自立" && w.conjForm == u"基本形") {
                bases.push_back({w.lemma, w.cost});
            }
        }
        std::map<std::u16string, size_t> rank;
        const auto top = ranked(std::move(bases), limit);
        for (size_t i = 0; i < top.size(); ++i) {
            rank.emplace(top[i].surface, i);
        }
        return rank;
    };
    const auto verbRank = rankOfLemmas(verbs, 2500);
    for (const IpaWord& w : verbs) {
        const auto it = verbRank.find(w.lemma);
        // A lemma beyond the limit has no rank, so all its forms drop out together. The サ変 rows
        // are passed over as well; forms of する reach the pool through kVerbalNounEndings.
        if (w.posDetail != u"自立" || it == verbRank.end() || w.conjType.starts_with(u"サ変") ||
            holdsKatakana(w.surface)) {
            continue;
        }
        const int64_t base = static_cast<int64_t>(it->second) + rarity.penalty(w.lemma, repertoire);
        // These verbs join て straight to the continuative form, as in 食べ + て, so that one row
        // takes both sets of endings. A verb such as 読む has two rows instead: 読み takes ます, and 読ん,
        // the 連用タ接続 row, takes で.
        const bool plainTe = w.conjType.starts_with(u"一段") || w.conjType.starts_with(u"カ変");
        auto offerEndings = [&](std::span<const Ending> endings, bool voiced) {
            for (const Ending& e : endings) {
                pool.offer(w.surface + (voiced ? voicedEnding(e.text) : std::u16string(e.text)),
                           base + e.penalty);
            }
        };
        if (w.conjForm == u"基本形") {
            offerEndings(kBaseVerbEndings, false);
        } else if (w.conjForm == u"連用形") {
            offerEndings(kPoliteEndings, false);
            if (plainTe) {
                offerEndings(kTeEndings, false);
            }
        } else if (w.conjForm == u"連用タ接続") {
            // Voicing is decided per row: 行っ gives 行って and 行った, while 読ん gives 読んで and 読んだ.
            offerEndings(kTeEndings, voicedTe(w));
        } else if (w.conjForm == u"未然形") {
            offerEndings(kNegativeEndings, false);
        }
    }
    const auto adjectiveRank = rankOfLemmas(adjectives, 800);
    for (const IpaWord& w : adjectives) {
        const auto it = adjectiveRank.find(w.lemma);
        if (w.posDetail != u"自立" || it == adjectiveRank.end() || holdsKatakana(w.surface)) {
            continue;
        }
        const int64_t base = static_cast<int64_t>(it->second) + rarity.penalty(w.lemma, repertoire);
        // With 高い, the base form gives 高い and 高いです here and 高そう from the stem. The row 高かっ gives
        // 高かった, and the row 高く gives 高くて and 高くない.
        if (w.conjForm == u"基本形") {
            for (const Ending& e : kAdjectiveEndings) {
                pool.offer(w.surface + std::u16string(e.text), base + e.penalty);
            }
            // The length test makes sure that something is left in front of そう once the い is cut
            // off.
            if (w.surface.size() > 1 && w.surface.back() == u'い') {
                pool.offer(w.surface.substr(0, w.surface.size() - 1) + u"そう", base + 1500);
            }
        } else if (w.conjForm == u"連用タ接続") {
            pool.offer(w.surface + u"た", base + 300);
            pool.offer(w.surface + u"たです", base + 1500);
        } else if (w.conjForm == u"連用テ接続" && w.surface.back() == u'く') {
            // The bare adverbial form is offered too, at the same cost as with て. A row of this
            // form that does not end in く is skipped by the condition above.
            pool.offer(w.surface, base + 800);
            pool.offer(w.surface + u"て", base + 800);
            if (!w.lemma.ends_with(u"ない")) { // no double negatives
                pool.offer(w.surface + u"ない", base + 800);
                pool.offer(w.surface + u"なかった", base + 1500);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Web-address fragments

bool plainSuffix(std::u16string_view rule) {
    // Letters from a to z and full stops are all a rule may hold, which shuts out wildcards,
    // exception marks, digits and non-ASCII names. in-addr.arpa is the one rule with a hyphen that
    // passes.
    return rule == u"in-addr.arpa" || std::all_of(rule.begin(), rule.end(), [](char16_t c) {
               return (c >= u'a' && c <= u'z') || c == u'.';
           });
}

// The full-stop-led fragments, by length: the 24 two-letter suffixes at
// length 3 and again with a solidus at length 4, 46 three-letter suffixes at
// length 4, and above that the rules alone and with a solidus, in the
// proportion that makes 476 fragments end with a solidus.
std::map<int, std::vector<std::u16string>> dotLedFragments(const std::map<int, int>& needed,
                                                           int slashNeeded) {
    const std::vector<std::u16string> rules = readPublicSuffixRules();
    std::unordered_set<std::u16string> known(rules.begin(), rules.end());
    std::unordered_set<std::u16string_view> unwanted;
    for (std::u16string_view u : unwantedSuffixes()) {
        unwanted.insert(u);
    }
    // The candidates in the order they are preferred.
    std::vector<std::u16string> order;
    std::unordered_set<std::u16string> ordered;
    // A name from a hand-written list must exist in the public suffix list. ordered drops repeats,
    // so a rule keeps the place of the first call that got it in, and the sequence of the four
    // loops below is the order of preference. An unwanted suffix stays out even when a
    // hand-written list names it.
    auto add = [&](std::u16string_view rule, bool mustExist) {
        const std::u16string r(rule);
        require(!mustExist || known.count(r), "the public suffix list has no " + toUtf8(r));
        if (known.count(r) && plainSuffix(r) && !unwanted.count(r) && ordered.insert(r).second) {
            order.push_back(r);
        }
    };
    for (std::u16string_view r : twoLetterSuffixes()) {
        add(r, true);
    }
    for (std::u16string_view r : preferredSuffixes()) {
        add(r, true);
    }
    for (const std::u16string& r : rules) {
        if (r.ends_with(u".jp")) {
            add(r, false);
        }
    }
    for (const std::u16string& r : rules) {
        // This keeps in-addr.arpa out of the general rules, so it enters only if a hand-written
        // list names it.
        if (r.find(u'-') == std::u16string::npos) {
            add(r, false);
        }
    }

    std::map<int, std::vector<std::u16string>> out;
    // Length 3 and 4: fixed shapes.
    const auto twoLetter = twoLetterSuffixes();
    // A suffix such as jp fills one place at each length: .jp has 3 characters and .jp/ has 4.
    for (std::u16string_view r : twoLetter) {
        out[3].push_back(u"." + std::u16string(r));
        out[4].push_back(u"." + std::u16string(r) + u"/");
    }
    // The two-letter suffixes have already used places at length 4, so three-letter rules such as
    // com fill only what is left, in order of preference.
    for (const std::u16string& r : order) {
        if (r.size() == 3 && r.find(u'.') == std::u16string::npos &&
            static_cast<int>(out[4].size()) < needed.at(4)) {
            out[4].push_back(u"." + r);
        }
    }
    require(static_cast<int>(out[3].size()) == needed.at(3) &&
                static_cast<int>(out[4].size()) == needed.at(4),
            "the fragments of length 3 and 4 do not fill their places");

    // Lengths 5-16: split each length's places between fragments with and
    // without a solidus in one proportion; the remainder goes to the longest
    // lengths.
    int placesAbove = 0;
    for (const auto& [length, n] : needed) {
        placesAbove += length >= 5 ? n : 0;
    }
    std::map<int, int> slashAt;
    int slashGiven = 0;
    for (const auto& [length, n] : needed) {
        if (length >= 5) {
            // Integer division rounds down: with 100 of 800 places at this length and 450 solidi
            // to share out, it gets 100 * 450 / 800 = 56. Each of the 12 lengths loses less than
            // one in this way, so at most 11 are left for the loop below.
            slashAt[length] = n * slashNeeded / placesAbove;
            slashGiven += slashAt[length];
        }
    }
    // Goes from 16 down to 5 and starts again at 16, passing over a length whose places all end
    // with a solidus already. It relies on slashNeeded being no greater than placesAbove, since
    // the total could not be reached otherwise, and on needed holding every length from 5 to 16.
    for (int length = 16; slashGiven < slashNeeded; length = length == 5 ? 16 : length - 1) {
        if (slashAt[length] < needed.at(length)) {
            ++slashAt[length];
            ++slashGiven;
        }
    }
    for (const auto& [length, n] : needed) {
        if (length < 5) {
            continue;
        }
        int slashes = 0;
        int plain = 0;
        auto& chosen = out[length];
        // The full stop and the solidus count towards the length. co.jp, with 5 characters, gives
        // .co.jp at length 6 and may serve again as .co.jp/ at length 7. The rules come in order
        // of preference, so the first that fit take the places.
        for (const std::u16string& r : order) {
            if (len(r) + 1 == length && plain < n - slashAt[length]) {
                chosen.push_back(u"." + r);
                ++plain;
            } else if (len(r) + 2 == length && slashes < slashAt[length] &&
                       r.find(u'-') == std::u16string::npos) { // one fragment holds a hyphen
                chosen.push_back(u"." + r + u"/");
                ++slashes;
            }
        }
        // Rules can run out at a length in either shape, and a surplus in one shape does not make
        // up for a lack in the other.
        require(static_cast<int>(chosen.size()) == n,
                "not enough public suffixes for the fragments of length " + std::to_string(length));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Checks and statistics

enum class Kind { Japanese, Web, Other };

// The listed words are looked up first because an ASCII word in small letters would pass the web
// test. Whatever is neither listed nor made up of web characters alone counts as Japanese, so a
// mixed piece with a Japanese character has to be in others.
Kind kindOf(std::u16string_view phrase, const std::set<std::u16string_view>& others) {
    if (others.count(phrase)) {
        return Kind::Other;
    }
    const bool web = std::all_of(phrase.begin(), phrase.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || c == u'.' || c == u'/' || c == u':' || c == u'-';
    });
    return web ? Kind::Web : Kind::Japanese;
}

void checkDictionary(const std::vector<std::u16string>& entries,
                     const std::set<std::u16string_view>& others) {
    // This comes before the stage loop, which reads 757 + 10 * 756 + 644 = 8,961 entries without
    // looking for the end.
    require(static_cast<int>(entries.size()) == kEntryCount,
            "the dictionary has " + std::to_string(entries.size()) + " entries");
    // Kinds per pack stage: 757, ten times 756, then 644 entries.
    constexpr std::array<std::array<int, 3>, 12> kStageKinds = {{{366, 389, 2},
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
    size_t at = 0;
    // The columns follow the order of Kind. In the first stage, lengths 16 to 9 give 675 entries
    // (366, 307 and 2). The other 82 are the first of length 8, all of them fragments led by a
    // full stop because symbols sort first, hence 307 + 82 = 389. The table therefore tests the
    // order of the entries as well as their numbers.
    for (int stage = 0; stage < 12; ++stage) {
        const int size = stage == 0 ? 757 : stage == 11 ? 644 : 756;
        std::array<int, 3> kinds{};
        for (int i = 0; i < size; ++i, ++at) {
            ++kinds[static_cast<int>(kindOf(entries[at], others))];
        }
        require(kinds == kStageKinds[static_cast<size_t>(stage)],
                "pack stage " + std::to_string(stage + 1) + " has the wrong mix of kinds");
    }
    int dotLed = 0;
    int slashEnding = 0;
    for (const auto& e : entries) {
        // Only web-address fragments are counted, so an entry of another kind that begins with a
        // full stop or ends with a solidus does not disturb the totals.
        if (kindOf(e, others) == Kind::Web) {
            dotLed += e.front() == u'.';
            slashEnding += e.back() == u'/';
        }
    }
    require(dotLed == kDotLed && slashEnding == kSlashEnding,
            "web-address fragments: " + std::to_string(dotLed) + " led by a full stop, " +
                std::to_string(slashEnding) + " ending with a solidus");
}

void printStatistics(const std::vector<std::u16string>& entries, std::u16string_view tokenList,
                     const std::set<std::u16string_view>& others) {
    std::set<char16_t> distinct;
    size_t characters = 0;
    for (const auto& e : entries) {
        distinct.insert(e.begin(), e.end());
        characters += e.size();
    }
    std::printf("PhraseDictionary: %zu characters, %zu distinct\n", characters, distinct.size());

    struct ClassStat {
        const char* name;
        bool (*member)(char16_t);
        int phrases = 0;
        int chars = 0;
    };
    // The Japanese figures below use the first two classes by index, so hiragana and kanji must
    // stay at 0 and 1. A phrase counts in each class it has a character of, so the phrase figures
    // can add up to more than the number of entries.
    std::vector<ClassStat> classes = {
        {"hiragana", [](char16_t c) { return c >= u'ぁ' && c <= u'ゔ'; }},
        {"kanji", [](char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }},
        {"ASCII letters", [](char16_t c) { return isAsciiLetter(c); }},
        {"ASCII punctuation",
         [](char16_t c) { return c < 0x80 && !isAsciiLetter(c) && !(c >= u'0' && c <= u'9'); }},
        {"katakana with ー", [](char16_t c) { return c >= u'ァ' && c <= u'ー'; }},
        {"ideographic marks",
         [](char16_t c) { return c == u'。' || c == u'、' || c == u'々' || c == u'〆'; }},
        {"full-width forms", [](char16_t c) { return c >= 0xFF01 && c <= 0xFF5E; }},
        {"ASCII digits", [](char16_t c) { return c >= u'0' && c <= u'9'; }},
    };
    for (const auto& e : entries) {
        for (auto& cls : classes) {
            const auto n = std::count_if(e.begin(), e.end(), cls.member);
            cls.phrases += n > 0;
            cls.chars += static_cast<int>(n);
        }
    }
    for (const auto& cls : classes) {
        std::printf("  %-20s %5d phrases, %6d characters\n", cls.name, cls.phrases, cls.chars);
    }

    int hiraganaOnly = 0;
    int withKanji = 0;
    int longVowel = 0;
    int punctuationEnd = 0;
    for (const auto& e : entries) {
        if (kindOf(e, others) != Kind::Japanese) {
            continue;
        }
        // ー is outside the hiragana range, so らーめん is not counted as hiragana only.
        hiraganaOnly += std::all_of(e.begin(), e.end(), classes[0].member);
        withKanji += std::any_of(e.begin(), e.end(), classes[1].member);
        longVowel += e.find(u'ー') != std::u16string::npos;
        punctuationEnd += std::u16string_view(u"。、！？～").find(e.back()) != std::u16string::npos;
    }
    std::printf("  Japanese: %d hiragana only, %d with kanji, %d with ー, %d ending with "
                "punctuation\n",
                hiraganaOnly, withKanji, longVowel, punctuationEnd);

    // Containment, through every substring of every phrase.
    std::unordered_map<std::u16string, int> number;
    for (size_t i = 0; i < entries.size(); ++i) {
        number.emplace(entries[i], static_cast<int>(i));
    }
    int containing = 0;
    int pairs = 0;
    int prefix = 0;
    int suffix = 0;
    std::set<int> inside;
    for (const auto& e : entries) {
        std::set<int> found;
        for (size_t start = 0; start < e.size(); ++start) {
            // Substrings start at 3 characters, the shortest phrase, and stop short of the phrase
            // itself; a phrase of 16 characters has 104 of them. A shorter phrase found twice in
            // the same one makes a single pair, judged by its first position, so one that stands
            // at both the start and the end counts as a prefix only.
            for (size_t n = 3; start + n <= e.size() && n < e.size(); ++n) {
                const auto it = number.find(e.substr(start, n));
                if (it != number.end() && found.insert(it->second).second) {
                    ++pairs;
                    prefix += start == 0;
                    suffix += start + n == e.size();
                    inside.insert(it->second);
                }
            }
        }
        containing += !found.empty();
    }
    std::printf("  containment: %d phrases hold a shorter one (%d pairs: %d as prefix, %d as "
                "suffix), %zu lie inside a longer one\n",
                containing, pairs, prefix, suffix, inside.size());

    std::array<int, 4> borders{};
    for (const auto& e : entries) {
        // A border is a beginning that is also the ending, and the two may overlap. The search
        // goes from long to short and stops at the first, so ababa counts under three for aba and
        // not also under one. The phrase as a whole is left out, and because the length is
        // unsigned the phrase must not be empty.
        for (size_t b = std::min<size_t>(3, e.size() - 1); b >= 1; --b) {
            if (e.compare(0, b, e, e.size() - b, b) == 0) {
                ++borders[b];
                break;
            }
        }
    }
    std::printf("  borders: %d of one character, %d of two, %d of three\n", borders[1], borders[2],
                borders[3]);

    // Phrases that can take the character of an earlier token, and the
    // longest chain of such takings.
    std::unordered_map<char16_t, int> listPosition;
    for (size_t i = 0; i < tokenList.size(); ++i) {
        // Positions count from 1 to match the entry numbers.
        listPosition.emplace(tokenList[i], static_cast<int>(i) + 1);
    }
    int taking = 0;
    // chain[m] is the length of the longest row of entries ending at m in which each begins with
    // the token character of the one before it. The loop goes upwards, so the value of an earlier
    // entry is final by the time a later one builds on it.
    std::vector<int> chain(entries.size(), 1);
    for (size_t m = 0; m < entries.size(); ++m) {
        const auto it = listPosition.find(entries[m].front());
        if (it == listPosition.end()) {
            continue;
        }
        bool takes = false;
        // One character of the list can stand for two entries: position 100 belongs to entries 100
        // and 7,340, but position 2,000 only to entry 2,000, as 9,240 is past the end. The entry
        // number has to lie before the current phrase for the taking to count.
        for (int n = it->second; n <= kEntryCount; n += kTabEntries) {
            if (static_cast<size_t>(n - 1) < m) {
                takes = true;
                chain[m] = std::max(chain[m], chain[static_cast<size_t>(n - 1)] + 1);
            }
        }
        taking += takes;
    }
    std::printf("  %d phrases begin with the token character of an earlier entry; chains "
                "reach %d entries\n",
                taking, *std::max_element(chain.begin(), chain.end()));
}

// ---------------------------------------------------------------------------
// Output

std::string dictionaryHeader() {
    std::string s = headerStart("PhraseDictionaryGen.cpp",
                                "PhraseDictionary: the phrases of phrase packing, longest first.",
                                {"<array>", "<cstdint>", "<string_view>"});
    // The figures in this text are written out by hand, so a change of kEntryCount or kTabEntries
    // has to be carried over here. As an example of the formula, entry 7,241 is CR with character
    // (7,240 mod 7,240) + 1 = 1 of the list.
    s += comment(
        "The 8,961 phrases in packing order: entry n (1-based) is PhraseDictionary[n - 1].\n"
        "Its token is TAB (entries 1-7,240) or CR (7,241-8,961) followed by character\n"
        "((n - 1) mod 7,240) + 1 of PhraseTokenList. Lengths run from 16 characters down to\n"
        "3; within a length the phrases stand in the dictionary's collation order.");
    s += "inline constexpr int32_t PhraseDictionarySize = " + std::to_string(kEntryCount) + ";\n";
    // A const array at namespace scope has internal linkage by default; extern lets the one
    // definition in the generated source serve all who include the header.
    s += "extern const std::array<std::u16string_view, PhraseDictionarySize> PhraseDictionary;\n\n";
    s += namespaceEnd();
    return s;
}

std::string dictionarySource(const std::vector<std::u16string>& entries) {
    std::string s = sourceStart("PhraseDictionaryGen.cpp", "PhraseDictionary.",
                                "phrases/generated/PhraseDictionary.h", {});
    // With constinit the compiler rejects the array if it would need initialisation at run time,
    // so other static objects can read it at start-up.
    s += "constinit const std::array<std::u16string_view, PhraseDictionarySize> "
         "PhraseDictionary = {\n";
    size_t runStart = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A run ends where the length changes, which depends on the entries arriving grouped by
        // length. The scan ahead only finds the last number for the heading; the first one reads
        // "16 characters: entries 1-2".
        if (i == 0 || entries[i].size() != entries[i - 1].size()) {
            runStart = i;
            size_t runEnd = i;
            while (runEnd + 1 < entries.size() && entries[runEnd + 1].size() == entries[i].size()) {
                ++runEnd;
            }
            s += "    // " + std::to_string(entries[i].size()) + " characters: entries " +
                 std::to_string(runStart + 1) + "-" + std::to_string(runEnd + 1) + "\n";
        }
        s += "    " + literal(entries[i]) + ",\n";
    }
    s += "};\n\n" + namespaceEnd();
    return s;
}

} // namespace

void generatePhraseDictionary(Context& ctx) {
    const PhraseCollation collation(ctx.repertoire);

    // The phrases of each length, of every kind.
    std::map<int, std::vector<std::u16string>> byLength;
    // Holds views of the hand-written lists and not of the strings in byLength, because those are
    // moved away further down while others is still needed.
    std::set<std::u16string_view> others;
    for (std::u16string_view w : asciiWords()) {
        byLength[len(w)].emplace_back(w);
        others.insert(w);
    }
    for (std::u16string_view w : mixedPieces()) {
        byLength[len(w)].emplace_back(w);
        others.insert(w);
    }

    std::map<int, int> dotLedNeeded;
    for (const LengthPlan& p : kLengths) {
        // Starts from all the web-address places of the length; the next loop takes off those that
        // letter-led fragments fill.
        dotLedNeeded[p.length] = p.web;
    }
    int slashNeeded = kSlashEnding;
    for (std::u16string_view w : letterLedWebFragments()) {
        byLength[len(w)].emplace_back(w);
        --dotLedNeeded[len(w)];
        slashNeeded -= w.back() == u'/';
    }
    // Length 4 gives every two-letter suffix its solidus whatever the proportion, so only the
    // remainder is shared out over lengths 5-16.
    slashNeeded -= static_cast<int>(twoLetterSuffixes().size()); // the ".xx/" of length 4
    for (auto& [length, fragments] : dotLedFragments(dotLedNeeded, slashNeeded)) {
        for (auto& f : fragments) {
            byLength[length].push_back(std::move(f));
        }
    }

    JapanesePool pool(collation, ctx.codeCharSet);
    offerJapanese(pool, ctx.repertoire);
    // The pool refuses a text led by a mark, so these phrases go in directly. They are filed under
    // 3 without being measured, so each has to have exactly three characters.
    for (std::u16string_view p : commaLedPhrases()) {
        byLength[3].emplace_back(p);
    }
    for (std::u16string_view p : fullStopLedPhrases()) {
        byLength[3].emplace_back(p);
    }
    for (const LengthPlan& p : kLengths) {
        std::vector<std::u16string> chosen;
        const auto split = std::find_if(kSplits.begin(), kSplits.end(),
                                        [&](const LeadSplit& s) { return s.length == p.length; });
        // At these lengths kana-led and kanji-led phrases are chosen apart, so neither can take
        // the places of the other however good its scores. At the remaining lengths both compete
        // by score alone.
        if (split != kSplits.end()) {
            chosen = pool.take(p.length, LeadClass::Kana, split->kanaLed);
            for (auto& t : pool.take(p.length, LeadClass::Kanji, split->kanjiLed)) {
                chosen.push_back(std::move(t));
            }
        } else if (p.japanese > 0) {
            chosen = pool.take(p.length, std::nullopt, p.japanese);
        }
        for (auto& t : chosen) {
            byLength[p.length].push_back(std::move(t));
        }
    }

    // Each length in collation order, longest first.
    std::vector<std::u16string> entries;
    for (const LengthPlan& p : kLengths) {
        auto& phrases = byLength[p.length];
        // The hand-written lists are held to the plan here too: one more ASCII word of some length
        // needs a matching change in kLengths.
        require(static_cast<int>(phrases.size()) == p.japanese + p.web + p.others,
                "length " + std::to_string(p.length) + " has " + std::to_string(phrases.size()) +
                    " phrases");
        std::vector<std::pair<CollationKey, std::u16string>> keyed;
        for (auto& phrase : phrases) {
            auto key = collation.key(phrase);
            require(key.has_value(), "no collation key for " + toUtf8(phrase));
            keyed.emplace_back(std::move(*key), std::move(phrase));
        }
        std::sort(keyed.begin(), keyed.end());
        for (size_t i = 0; i < keyed.size(); ++i) {
            // Once sorted, a strict rise from neighbour to neighbour proves that all keys differ,
            // and a phrase that came from two sources shows up as two equal keys. Only the keys
            // are compared, because the previous phrase has already been moved out.
            require(i == 0 || keyed[i - 1].first < keyed[i].first,
                    "two phrases collate alike: " + toUtf8(keyed[i].second));
            entries.push_back(std::move(keyed[i].second));
        }
    }
    // The counts are checked before the statistics are printed and before either generated file is
    // added to the output.
    checkDictionary(entries, others);
    printStatistics(entries, ctx.phraseTokenList, others);

    ctx.out.add("phrases/generated/PhraseDictionary.h", dictionaryHeader());
    ctx.out.add("phrases/generated/PhraseDictionary.cpp", dictionarySource(entries));
}

} // namespace constgen
