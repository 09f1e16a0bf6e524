// The Unveil generator: everything the program unveils its hidden digit
// strings from, computed backwards from their target values.
//
//   1. The characters: DigitFiller (99: the space, the 26 lower-case letters, 31
//      ASCII punctuation marks, 41 half-width katakana), the nine markers of
//      MarkersToDigits (half-width katakana), the two bracket placeholders and
//      ExpressionFiller (81), none of them a digit, an operator or a marker.
//   2. The nine expression values V1-V9, drawn until every range holds: block
//      numbers within 32 bits (and positive, so their reversed text can hide in
//      a run of digits), removal texts of digits only (no minus sign, no
//      exponent), a key cut from position 2-40 of 190-260 digits.
//   3. The key: digits, its first 18 holding each of 1-9 twice (the stage-2
//      walks live there and must never read a 0 before their end).
//   4. The stages' walks and constants over that key (UnveilStageGen.h): each
//      stage a length-preserving bijection on 170 and 1,002 digits.
//   5. Each window: the target run backwards through stage 3, stage 2, stage 1
//      and the reversal; its source: decoy digits around it, DigitFiller strewn
//      in, cut into the stored pieces, the first reversed.
//   6. The expressions: for each value a random expression, its digits as
//      markers and its brackets as placeholders, ExpressionFiller strewn in up
//      to the stored length, reversed.
//   7. The key's pieces: the cut widened by digits on both sides, the removal
//      texts put in, split into eight pieces (the last first), each with
//      copies of its cut digits put in and DigitFiller strewn in, reversed; the
//      cut digits hidden behind the reversed block number.
//   8. Everything run forward through the program's own code (buildUnveilKey,
//      BuildDigitTables) and required to give the key and the targets exactly.

#include "Generators.h"
#include "Rng.h"
#include "UnveilChains.h"
#include "UnveilExpressions.h"
#include "UnveilStageGen.h"
#include "runtime/NoWindowUi.h"
#include "runtime/Number.h"
#include "runtime/Session.h"
#include "tables/BuildDigitTables.h"
#include "tables/UnveilKey.h"
#include "tables/UnveilStage1.h"
#include "tables/UnveilStage2.h"
#include "tables/UnveilStage3.h"

#include <algorithm>
#include <memory>
#include <set>

namespace constgen {

namespace {

using korimaru::Text;

constexpr std::array<int, 9> kExpressionLengths = {463, 467, 466, 464, 466, 460, 458, 468, 464};
constexpr std::array<int, 8> kPieceLengths = {118, 88, 78, 96, 82, 106, 109, 110};
constexpr int kExpressionFillerLength = 81;
constexpr int kDigitFillerLength = 99;
constexpr int kPieceCutLength = 13;

struct SourceLayout {
    const char* name;
    std::vector<int> pieces;
    int32_t windowStart;
    int32_t length;
    int fillerLo;
    int fillerHi;
};

// The stored pieces and windows; the filler ranges keep the cleaned source at
// least as long as the window's end.
const SourceLayout kSources[] = {
    {"DigitsShort", {271}, 21, 170, 40, 81},
    {"DigitsLong", {198, 181, 186, 185, 184, 183, 76}, 31, 1002, 90, 161},
    {"DigitsLongAlt", {289, 255, 253, 247, 265, 118}, 33, 1002, 250, 393},
};

std::u16string halfWidthKatakana() {
    std::u16string s;
    for (char16_t c = 0xFF61; c <= 0xFF9F; ++c) {
        s += c;
    }
    return s;
}

std::u16string asciiPunctuation() {
    std::u16string s;
    for (char16_t c = 0x21; c <= 0x7E; ++c) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) {
            s += c;
        }
    }
    return s;
}

bool has(std::u16string_view s, char16_t c) {
    return s.find(c) != std::u16string_view::npos;
}

std::u16string randomDigits(size_t n, Rng& rng) {
    std::u16string s;
    for (size_t i = 0; i < n; ++i) {
        s += static_cast<char16_t>(u'0' + rng.below(10));
    }
    return s;
}

// `text` with characters of `filler` strewn in at random places, `total`
// characters in all.
std::u16string strew(const std::u16string& text, size_t total, std::u16string_view filler,
                     Rng& rng) {
    require(text.size() <= total, "a stored text is too short for what it must hold");
    std::vector<char> fromText(total, 0);
    std::fill(fromText.begin(), fromText.begin() + static_cast<long>(text.size()), 1);
    rng.shuffle(fromText);
    std::u16string out;
    size_t next = 0;
    for (char t : fromText) {
        out += t ? text[next++] : filler[rng.below(filler.size())];
    }
    return out;
}

// `text` with `copies` copies of `what` put in at random places, such that
// removing every `what` gives `text` back.
std::u16string withCopies(const std::u16string& text, const std::u16string& what, int copies,
                          Rng& rng) {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::vector<size_t> at;
        for (int i = 0; i < copies; ++i) {
            at.push_back(static_cast<size_t>(rng.below(text.size() + 1)));
        }
        std::sort(at.begin(), at.end());
        std::u16string out;
        size_t from = 0;
        for (size_t p : at) {
            out += text.substr(from, p - from) + what;
            from = p;
        }
        out += text.substr(from);
        if (korimaru::removeAll(out, what) == text) {
            return out;
        }
    }
    throw std::runtime_error("cannot hide a removal text in the unveiling key");
}

bool digitsOnly(std::u16string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

struct Characters {
    std::u16string digitFiller;
    korimaru::DigitMarkers markers{};
    char16_t open = 0;
    char16_t close = 0;
    std::u16string expressionFiller;
};

Characters chooseCharacters() {
    Rng rng = Rng::stream("Unveil/Characters");
    Characters c;
    std::u16string kana = halfWidthKatakana();
    std::u16string punct = asciiPunctuation();

    std::u16string kanaForFiller = kana;
    rng.shuffle(kanaForFiller);
    std::u16string punctForFiller = punct;
    rng.shuffle(punctForFiller);
    c.digitFiller = u" ";
    for (char16_t ch = u'a'; ch <= u'z'; ++ch) {
        c.digitFiller += ch;
    }
    c.digitFiller += punctForFiller.substr(0, 31);
    c.digitFiller += kanaForFiller.substr(0, 41);
    rng.shuffle(c.digitFiller);

    rng.shuffle(kana);
    for (size_t k = 0; k < 9; ++k) {
        c.markers[k] = kana[k];
    }
    // The placeholders: two more half-width katakana.
    c.open = kana[9];
    c.close = kana[10];
    // ExpressionFiller: anything else but a digit or an operator: letters,
    // the space, punctuation (brackets included: the real ones arrive later,
    // from the placeholders), the remaining half-width katakana.
    std::u16string pool = u" ";
    for (char16_t ch = u'A'; ch <= u'Z'; ++ch) {
        pool += ch;
        pool += static_cast<char16_t>(ch - u'A' + u'a');
    }
    for (char16_t ch : punct) {
        if (!has(u"+-*", ch)) {
            pool += ch;
        }
    }
    pool += kana.substr(11);
    rng.shuffle(pool);
    c.expressionFiller = pool.substr(0, kExpressionFillerLength);
    return c;
}

// The nine values: drawn until every range of the key's arithmetic holds.
korimaru::KeyExpressionValues chooseValues() {
    Rng rng = Rng::stream("Unveil/Values");
    for (int draw = 0; draw < 1000000; ++draw) {
        korimaru::KeyExpressionValues v{};
        for (double& x : v) {
            x = static_cast<double>(rng.range(2, 30)); // products stay far below 2^53
        }
        try {
            const korimaru::UnveilKeyCut cut = korimaru::unveilKeyCut(v);
            if (cut.start < 2 || cut.start > 40 || cut.length < 190 || cut.length > 260) {
                continue;
            }
            const auto blocks = korimaru::unveilBlockNumbers(v);
            if (std::any_of(blocks.begin(), blocks.end(), [](int32_t n) { return n < 1; })) {
                continue;
            }
            if (!digitsOnly(korimaru::unveilRemovalText1(v)) ||
                !digitsOnly(korimaru::unveilRemovalText2(v))) {
                continue;
            }
            return v;
        } catch (const korimaru::RuntimeError&) {
            continue; // a block number outside 32 bits
        }
    }
    throw std::runtime_error("no expression values keep the unveiling key's ranges");
}

std::u16string chooseKey(int32_t length) {
    Rng rng = Rng::stream("Unveil/Key");
    std::u16string head = u"123456789123456789";
    rng.shuffle(head);
    return head + randomDigits(static_cast<size_t>(length) - head.size(), rng);
}

// The positions each of stage 1 and stage 3 takes its characters from, found
// by running the program's stages over distinct labels.
std::vector<int32_t> stagePermutation(korimaru::Session& s, korimaru::UiPort& ui, int stage,
                                      const korimaru::UnveilData& data, const Text& key,
                                      int32_t n) {
    Text labels;
    for (int32_t i = 0; i < n; ++i) {
        labels += static_cast<char16_t>(0x4E00 + i);
    }
    const Text out = stage == 1 ? korimaru::UnveilStage1(s, ui, labels, key, data.Stage1)
                                : korimaru::UnveilStage3(s, ui, labels, key, data.Stage3);
    require(static_cast<int32_t>(out.size()) == n, "unveiling stage " + std::to_string(stage) +
                                                       " does not keep the length " +
                                                       std::to_string(n));
    std::vector<int32_t> from(static_cast<size_t>(n));
    std::vector<bool> seen(static_cast<size_t>(n), false);
    for (int32_t j = 0; j < n; ++j) {
        const int32_t i = out[static_cast<size_t>(j)] - 0x4E00;
        require(i >= 0 && i < n && !seen[static_cast<size_t>(i)],
                "unveiling stage " + std::to_string(stage) + " is not a permutation of " +
                    std::to_string(n) + " characters");
        seen[static_cast<size_t>(i)] = true;
        from[static_cast<size_t>(j)] = i;
    }
    return from;
}

std::string charConstant(const char* name, char16_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(c));
    return "inline constexpr char16_t " + std::string(name) + " = " + buf + "; // " +
           toUtf8(std::u16string(1, c)) + "\n";
}

// What the generator builds, owned here; UnveilData views into it.
struct UnveilOutput {
    Characters chars;
    std::array<std::u16string, 9> expressions;
    std::array<std::u16string, 8> pieceCutDigits;
    std::array<std::u16string, 8> pieces;
    std::array<std::vector<std::u16string>, 3> sources;
    std::array<std::vector<korimaru::TextView>, 3> sourceViews;
    UnveilStageSet stages;
    korimaru::UnveilData data;
    korimaru::HiddenDigitSources digitSources;

    void bind() {
        korimaru::UnveilKeyTexts& t = data.KeyTexts;
        t.ExpressionFiller = chars.expressionFiller;
        for (size_t i = 0; i < 9; ++i) {
            t.KeyExpressions[i] = expressions[i];
        }
        t.OpenPlaceholder = chars.open;
        t.ClosePlaceholder = chars.close;
        for (size_t k = 0; k < 8; ++k) {
            t.PieceCutDigits[k] = pieceCutDigits[k];
            t.UnveilPieces[k] = pieces[k];
        }
        data.Markers = chars.markers;
        data.DigitFiller = chars.digitFiller;
        data.Stage1 = stages.stage1;
        data.Stage2 = stages.stage2;
        data.Stage3 = stages.stage3;
        for (size_t i = 0; i < 3; ++i) {
            sourceViews[i].assign(sources[i].begin(), sources[i].end());
        }
        digitSources = {sourceViews[0], sourceViews[1], sourceViews[2]};
    }
};

std::string keyTextsHeader(const UnveilOutput& o) {
    std::string s = headerStart(
        "UnveilGen.cpp",
        "The stored texts the unveiling key is built from (tables/UnveilKey.h). The nine\n"
        "expressions are stored reversed, their digits as markers (DigitMarkers.h) and their\n"
        "brackets as the two placeholders, among ExpressionFiller's characters; the eight\n"
        "pieces are stored reversed, among DigitFiller's characters (HiddenDigitSources.h),\n"
        "each holding copies of its cut digits, which PieceCutDigits hides behind the\n"
        "reversed block number.",
        {"<array>", "<string_view>"});
    s += view("ExpressionFiller", o.chars.expressionFiller) + "\n";
    s += viewArray("KeyExpressions", {o.expressions.begin(), o.expressions.end()}) + "\n";
    s += charConstant("OpenPlaceholder", o.chars.open);
    s += charConstant("ClosePlaceholder", o.chars.close) + "\n";
    s += viewArray("PieceCutDigits", {o.pieceCutDigits.begin(), o.pieceCutDigits.end()}) + "\n";
    s += viewArray("UnveilPieces", {o.pieces.begin(), o.pieces.end()}) + "\n";
    s += namespaceEnd();
    return s;
}

std::string markersHeader(const UnveilOutput& o) {
    std::string s = headerStart("UnveilGen.cpp",
                                "The marker characters of MarkersToDigits: marker k (index k - 1) "
                                "stands for the\ndigit k in the stored key expressions. There is "
                                "no marker for 0.",
                                {"<array>"});
    std::u16string shown(o.chars.markers.begin(), o.chars.markers.end());
    s += "// " + toUtf8(shown) + "\n";
    s += "inline constexpr std::array<char16_t, 9> MarkerDigitTable = {\n   ";
    for (char16_t c : o.chars.markers) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " 0x%04X,", static_cast<unsigned>(c));
        s += buf;
    }
    s += "\n};\n\n" + namespaceEnd();
    return s;
}

std::string sourcesHeader(const UnveilOutput& o) {
    std::string s = headerStart(
        "UnveilGen.cpp",
        "The stored sources of the hidden digit strings (tables/BuildDigitTables.h): digits among\n"
        "DigitFiller's characters, as runs of pieces, the first piece of each stored reversed.\n"
        "DigitFiller is also what the unveiling key's pieces are cleaned of.",
        {"<array>", "<string_view>"});
    s += comment("99 distinct characters, none a digit.");
    s += view("DigitFiller", o.chars.digitFiller) + "\n";
    const char* const names[] = {"DigitsShortSourcePieces", "DigitsLongSourcePieces",
                                 "DigitsLongAltSourcePieces"};
    for (size_t i = 0; i < 3; ++i) {
        s += viewArray(names[i], o.sources[i]) + "\n";
    }
    s += namespaceEnd();
    return s;
}

} // namespace

void generateUnveiling(Context& ctx) {
    auto o = std::make_unique<UnveilOutput>();
    korimaru::NoWindowUi ui;
    auto session = std::make_unique<korimaru::Session>();

    // 1-3. The characters, the values, the key.
    o->chars = chooseCharacters();
    const korimaru::KeyExpressionValues values = chooseValues();
    const korimaru::UnveilKeyCut cut = korimaru::unveilKeyCut(values);
    const std::u16string key = chooseKey(cut.length);

    // 4. The stages.
    Rng stageRng = Rng::stream("Unveil/Stages");
    generateStageWalks(o->stages, key, {170, 1002}, stageRng);
    o->bind();

    // Stage 2 must be the digit substitution the generator planned.
    {
        const Text coded = korimaru::UnveilStage2(*session, ui, u"0123456789", key, o->data.Stage2);
        std::u16string planned;
        for (int c = 0; c < 10; ++c) {
            planned += static_cast<char16_t>(u'0' + o->stages.substitution[c]);
        }
        require(coded == planned, "unveiling stage 2 is not the planned digit substitution");
    }

    // 5. The windows and their sources.
    Rng sourceRng = Rng::stream("Unveil/Sources");
    const std::u16string* targets[] = {&ctx.digitsShort, &ctx.digitsLong, &ctx.digitsLongAlt};
    std::array<int, 10> inverse{};
    for (int c = 0; c < 10; ++c) {
        inverse[o->stages.substitution[c]] = c;
    }
    for (size_t i = 0; i < 3; ++i) {
        const SourceLayout& layout = kSources[i];
        const std::u16string& target = *targets[i];
        require(static_cast<int32_t>(target.size()) == layout.length && digitsOnly(target),
                std::string(layout.name) + ": the target is not " + std::to_string(layout.length) +
                    " digits");
        const auto n = static_cast<int32_t>(target.size());
        const auto p1 = stagePermutation(*session, ui, 1, o->data, key, n);
        const auto p3 = stagePermutation(*session, ui, 3, o->data, key, n);
        // target[j] = substitution(stage 1's output[p3[j]]) and stage 1's
        // output[m] = the reversed window[p1[m]].
        std::u16string reversedWindow(static_cast<size_t>(n), u'?');
        for (int32_t j = 0; j < n; ++j) {
            reversedWindow[static_cast<size_t>(
                p1[static_cast<size_t>(p3[static_cast<size_t>(j)])])] =
                static_cast<char16_t>(u'0' + inverse[target[static_cast<size_t>(j)] - u'0']);
        }
        const std::u16string window = korimaru::reversed(reversedWindow);

        int total = 0;
        for (int len : layout.pieces) {
            total += len;
        }
        const int filler = static_cast<int>(sourceRng.range(layout.fillerLo, layout.fillerHi));
        const int after = total - filler - (layout.windowStart - 1) - n;
        require(after >= 0, std::string(layout.name) + ": the source cannot hold its window");
        const std::u16string cleaned =
            randomDigits(static_cast<size_t>(layout.windowStart - 1), sourceRng) + window +
            randomDigits(static_cast<size_t>(after), sourceRng);
        const std::u16string assembled =
            strew(cleaned, static_cast<size_t>(total), o->chars.digitFiller, sourceRng);
        size_t at = 0;
        for (size_t k = 0; k < layout.pieces.size(); ++k) {
            std::u16string piece = assembled.substr(at, static_cast<size_t>(layout.pieces[k]));
            at += piece.size();
            o->sources[i].push_back(k == 0 ? korimaru::reversed(piece) : piece);
        }
    }

    // 6. The expressions.
    Rng exprRng = Rng::stream("Unveil/Expressions");
    for (size_t i = 0; i < 9; ++i) {
        const std::u16string plain = expressionFor(static_cast<int64_t>(values[i]), exprRng);
        std::u16string stored;
        for (char16_t c : plain) {
            if (c == u'(') {
                stored += o->chars.open;
            } else if (c == u')') {
                stored += o->chars.close;
            } else if (c >= u'1' && c <= u'9') {
                stored += o->chars.markers[static_cast<size_t>(c - u'1')];
            } else {
                require(has(u"+-*", c), "an expression holds a character it cannot store");
                stored += c;
            }
        }
        o->expressions[i] =
            korimaru::reversed(strew(stored, static_cast<size_t>(kExpressionLengths[i]),
                                     o->chars.expressionFiller, exprRng));
    }

    // 7. The key's pieces.
    Rng pieceRng = Rng::stream("Unveil/KeyPieces");
    const std::u16string cutFrom =
        randomDigits(static_cast<size_t>(cut.start - 1), pieceRng) + korimaru::reversed(key) +
        randomDigits(static_cast<size_t>(pieceRng.range(5, 25)), pieceRng);
    const std::u16string u1 = korimaru::unveilRemovalText1(values);
    const std::u16string u2 = korimaru::unveilRemovalText2(values);
    const std::u16string withU2 =
        withCopies(cutFrom, u2, static_cast<int>(pieceRng.range(1, 2)), pieceRng);
    const std::u16string joined =
        withCopies(withU2, u1, static_cast<int>(pieceRng.range(1, 2)), pieceRng);
    require(korimaru::removeAll(korimaru::removeAll(joined, u1), u2) == cutFrom,
            "the removal texts do not come out of the key cleanly");

    const auto blocks = korimaru::unveilBlockNumbers(values);
    std::array<std::u16string, 8> cutDigits;
    std::array<int, 8> copies{};
    std::array<int, 8> capacity{};
    int capacityTotal = 0;
    for (size_t k = 0; k < 8; ++k) {
        const std::u16string block = korimaru::numberText(blocks[k]);
        cutDigits[k] = randomDigits(kPieceCutLength - block.size(), pieceRng);
        o->pieceCutDigits[k] = korimaru::reversed(cutDigits[k]);
        o->pieceCutDigits[k].insert(
            static_cast<size_t>(pieceRng.below(o->pieceCutDigits[k].size() + 1)),
            korimaru::reversed(block));
        copies[k] = static_cast<int>(pieceRng.range(1, 2));
        capacity[k] = kPieceLengths[k] - copies[k] * static_cast<int>(cutDigits[k].size()) - 12;
        capacityTotal += capacity[k];
    }
    o->bind();
    require(korimaru::unveilCutDigits(o->data.KeyTexts, blocks) == cutDigits,
            "a block number does not hide its cut digits");
    const auto keyLength = static_cast<int>(joined.size());
    require(keyLength <= capacityTotal, "the key's pieces cannot hold the key");
    // Each piece's share of the joined key, by its room; the rest handed out
    // one by one to pieces with room left.
    std::array<int, 8> share{};
    int shared = 0;
    for (size_t k = 0; k < 8; ++k) {
        share[k] = capacity[k] * keyLength / capacityTotal;
        shared += share[k];
    }
    while (shared < keyLength) {
        const size_t k = static_cast<size_t>(pieceRng.below(8));
        if (share[k] < capacity[k]) {
            ++share[k];
            ++shared;
        }
    }
    // The joined key is piece 8, piece 7, …, piece 1.
    size_t at = 0;
    for (size_t k = 8; k-- > 0;) {
        const std::u16string part = joined.substr(at, static_cast<size_t>(share[k]));
        at += part.size();
        const std::u16string clean = withCopies(part, cutDigits[k], copies[k], pieceRng);
        o->pieces[k] = korimaru::reversed(
            strew(clean, static_cast<size_t>(kPieceLengths[k]), o->chars.digitFiller, pieceRng));
    }

    // 8. Forward, through the program's own code.
    o->bind();
    require(korimaru::buildUnveilKey(ui, o->data) == key,
            "the stored texts do not build the unveiling key");
    korimaru::BuildDigitTables(*session, ui, o->digitSources, o->data);
    require(session->Tables.DigitsShort == ctx.digitsShort,
            "the stored sources do not unveil DigitsShort");
    require(session->Tables.DigitsLong == ctx.digitsLong,
            "the stored sources do not unveil DigitsLong");
    require(session->Tables.DigitsLongAlt == ctx.digitsLongAlt,
            "the stored sources do not unveil DigitsLongAlt");

    // The stored forms and lengths.
    std::set<char16_t> fillerSet(o->chars.digitFiller.begin(), o->chars.digitFiller.end());
    require(static_cast<int>(fillerSet.size()) == kDigitFillerLength,
            "DigitFiller is not 99 distinct characters");
    std::set<char16_t> exprFillerSet(o->chars.expressionFiller.begin(),
                                     o->chars.expressionFiller.end());
    require(static_cast<int>(exprFillerSet.size()) == kExpressionFillerLength,
            "ExpressionFiller is not 81 distinct characters");
    for (size_t i = 0; i < 9; ++i) {
        require(static_cast<int>(o->expressions[i].size()) == kExpressionLengths[i] &&
                    std::none_of(o->expressions[i].begin(), o->expressions[i].end(),
                                 [](char16_t c) { return c >= u'0' && c <= u'9'; }),
                "a stored expression has the wrong length or holds a digit");
    }
    for (size_t k = 0; k < 8; ++k) {
        require(static_cast<int>(o->pieces[k].size()) == kPieceLengths[k],
                "a key piece has the wrong length");
        require(o->pieceCutDigits[k].size() == kPieceCutLength && digitsOnly(o->pieceCutDigits[k]),
                "PieceCutDigits must be 13 digits");
    }

    ctx.out.add("tables/generated/UnveilKeyTexts.h", keyTextsHeader(*o));
    ctx.out.add("tables/generated/DigitMarkers.h", markersHeader(*o));
    ctx.out.add("tables/generated/HiddenDigitSources.h", sourcesHeader(*o));
    ctx.out.add("tables/generated/UnveilStageWalks.h", stageWalksHeader(o->stages));
}

} // namespace constgen
