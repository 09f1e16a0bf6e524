/*
 * Derives the key that the unveiling stages walk over. buildUnveilKey calls the other functions in
 * a fixed order; each takes plain values and returns new ones, and no state is kept between calls.
 * The nine expression values have three uses: block numbers, which lead to the digits struck from
 * each piece; the two removal texts; and the place of the final cut. The order of the removals
 * matters, because taking characters out can bring together a run that a later step matches.
 */
#include "tables/UnveilKey.h"

#include "runtime/Number.h"
#include "tables/MarkersToDigits.h"
#include "tables/ScriptEval.h"

namespace korimaru {

namespace {

// The rounds of the two filler loops: one per stored filler character.
constexpr int kExpressionFillerRounds = 81;
constexpr int kDigitFillerRounds = 99;

// Every occurrence of each filler character removed from every text, one
// character per round, with a message pump at the head of each round.
template <size_t N>
void removeFiller(UiPort& ui, TextView filler, int rounds, std::array<Text, N>& texts) {
    // i is also the 1-based place of the character in filler, so rounds has to match the filler's
    // length: a smaller count would leave the last filler characters in the texts. All texts are
    // handled within one round, which keeps the pump count at rounds however many texts there are.
    for (int i = 1; i <= rounds; ++i) {
        ui.pumpMessages();
        const CharSlot slot(mid(filler, i, 1));
        for (Text& t : texts) {
            t = removeAll(t, slot.text());
        }
    }
}

// One block: N = round(F − num(txt(A) & txt(B))).
int32_t block(double a, double b, double f) {
    // The two numbers are joined as text, not added: a = 12 and b = 34 read back as 1234, and f =
    // 2000 then gives 766.
    const Text pair = numberText(checkFinite(a)) + numberText(checkFinite(b));
    return toInt32(checkFinite(f - readNumber(pair)));
}

Text txt(double x) {
    return numberText(checkFinite(x));
}

} // namespace

std::array<Text, 9> cleanKeyExpressions(UiPort& ui, const UnveilData& data) {
    const UnveilKeyTexts& texts = data.KeyTexts;
    std::array<Text, 9> e;
    for (size_t i = 0; i < e.size(); ++i) {
        e[i] = reversed(texts.KeyExpressions[i]);
    }
    // Filler goes out while brackets and digits are still in placeholder form; done later, a
    // filler character equal to "(" or ")" would take real brackets away.
    removeFiller(ui, texts.ExpressionFiller, kExpressionFillerRounds, e);
    const TextView open(&texts.OpenPlaceholder, 1);
    const TextView close(&texts.ClosePlaceholder, 1);
    for (Text& t : e) {
        t = replaceAll(t, open, u"(");
        t = replaceAll(t, close, u")");
    }
    for (Text& t : e) {
        t = MarkersToDigits(ui, t, data.Markers);
    }
    return e;
}

KeyExpressionValues evaluateKeyExpressions(const std::array<Text, 9>& expressions) {
    KeyExpressionValues v{};
    for (size_t i = 0; i < v.size(); ++i) {
        // The value takes part only in its decimal text.
        v[i] = readNumber(numberText(Eval(expressions[i])));
    }
    return v;
}

std::array<int32_t, 8> unveilBlockNumbers(const KeyExpressionValues& values) {
    const double V1 = values[0], V2 = values[1], V3 = values[2], V4 = values[3], V5 = values[4],
                 V6 = values[5], V7 = values[6], V8 = values[7], V9 = values[8];
    std::array<int32_t, 8> n{};
    // With every value 1, a is 2, b is 1 and f is 7 * 2 = 14, so the block is 14 - 21 = -7. The
    // results are used later only as decimal text, so a change in one digit changes what is
    // matched.
    n[0] = block(V5 * (V4 * V2) + V7, V9 * V4,
                 (V2 * V3 * (V2 + V1 + V4) + V8 + ((V4 + V1) * V9 + V5)) *
                     (V3 * V2 * V9 - V3 + (V5 + V2) * V7));
    n[1] =
        block((V3 + V5) * V8 - V7, V2 * V4 * (V1 + V7),
              (V7 * (V5 + V3) - V8 + (V8 * V6 + V4)) * (V9 * V6 - (V2 + V1 + V4) + (V6 * V8 + V5)));
    n[2] = block(V7 * V9 + V5, V4 * V8 + V9,
                 (V5 * V9 + V1 + ((V3 + V6) * V5 + V9)) * ((V4 + V5) * V6 - V9 + (V7 * V7 + V6)));
    n[3] = block(V2 + V5 + V7, V8 - V5,
                 ((V2 + V3) * V7 + V9 + (V9 * V6 + V2)) *
                     ((V2 + V1 + V4) * V5 + V8 + ((V4 + V3) * V7 + V8)));
    n[4] = block((V3 + V4) * V8 + V2, (V9 - V5) * V8 - V1,
                 (V7 * (V4 + V1) + V5 + (V4 * V2 * V7 + V4)) *
                     ((V2 + V1) * V2 * V9 + V7 + (V9 * V5 - V6)));
    n[5] = block(V2 * V4 * V9 + V6, V2 * V3 * V8 - V4,
                 (V8 * V5 - V2 + ((V1 + V2 + V2 + V4) * V7 - V1)) *
                     ((V3 + V6) * V8 - V9 + ((V8 + V1) * V4 + V1)));
    n[6] = block(V6 * (V5 + V3) + V2, V6 * V7 + V3,
                 (V4 * (V3 + V2 + V4) + (V9 * V8 - (V2 + V5 + V1))) *
                     ((V1 + V7) * V5 - V5 + (V8 * V9 - V7)));
    n[7] =
        block((V5 + V4) * V9 + V5, V2 * V9 + V1 + V2,
              (V4 * V7 + V6 + ((V5 + V4) * V8 - V3 * V2)) * (V4 * V2 * V8 + V3 + (V9 * V3 + V6)));
    return n;
}

Text unveilRemovalText1(const KeyExpressionValues& values) {
    const double V1 = values[0], V2 = values[1], V3 = values[2], V4 = values[3], V5 = values[4],
                 V6 = values[5], V8 = values[7], V9 = values[8];
    // With every value 1 the parts are 4, 1, 6 and 2, giving "4162". The order of the parts
    // counts, since the result is matched as one unbroken run.
    return txt((V2 + V5 + V1) * (V5 + V3) - (V2 + V6)) + txt(V9) +
           txt((V3 + V6) * (V4 + V5) + (V2 + V1)) + txt(V8 + V4);
}

Text unveilRemovalText2(const KeyExpressionValues& values) {
    const double V4 = values[3], V6 = values[5], V7 = values[6], V8 = values[7], V9 = values[8];
    // No separator stands between the parts, so a part that gains a digit shifts all that follow.
    // With every value 1 this is "200212".
    return txt(V9 + V6) + txt(V9 * V8 - V9) + txt(V7 * V4 - V4) + txt(V9 * V9 + V8) + txt(V7) +
           txt(V7 * V8 + V9);
}

UnveilKeyCut unveilKeyCut(const KeyExpressionValues& values) {
    const double V3 = values[2], V4 = values[3], V6 = values[5], V7 = values[6], V8 = values[7];
    // For V3 = 3, V4 = 4, V6 = 6, V7 = 7 and V8 = 8 the length is 45 + 54 = 99 and the start 28 +
    // 3 = 31, counted from 1.
    const double length = checkFinite((V8 * V6 - V3) + (V8 * V6 + V6));
    const double start = checkFinite(V7 * V4 + V3);
    UnveilKeyCut cut;
    cut.start = toInt32(start);
    cut.length = toInt32(length);
    return cut;
}

std::array<Text, 8> unveilCutDigits(const UnveilKeyTexts& texts,
                                    const std::array<int32_t, 8>& blocks) {
    std::array<Text, 8> d;
    for (size_t k = 0; k < d.size(); ++k) {
        // Block 123 is looked for as "321": the text "5321678" loses it, leaving "5678", and
        // becomes "8765".
        d[k] = reversed(removeAll(texts.PieceCutDigits[k], reversed(numberText(blocks[k]))));
    }
    return d;
}

Text buildUnveilKey(UiPort& ui, const UnveilData& data) {
    // Steps 1-6: the expressions, their values and the block numbers.
    const KeyExpressionValues v = evaluateKeyExpressions(cleanKeyExpressions(ui, data));
    const std::array<int32_t, 8> blocks = unveilBlockNumbers(v);

    // Step 7: the cut digits.
    const std::array<Text, 8> d = unveilCutDigits(data.KeyTexts, blocks);

    // Steps 8-10: the pieces, reversed, cleaned of filler and of their cut digits.
    std::array<Text, 8> p;
    for (size_t k = 0; k < p.size(); ++k) {
        p[k] = reversed(data.KeyTexts.UnveilPieces[k]);
    }
    removeFiller(ui, data.DigitFiller, kDigitFillerRounds, p);
    for (size_t k = 0; k < p.size(); ++k) {
        // d[k] is matched as one run, so this has to follow the filler removal: a filler character
        // between two digits would hide the match. Piece and cut digits pair by index.
        p[k] = removeAll(p[k], d[k]);
    }

    // Steps 11-13: joined in reverse order, the two removal texts taken out.
    Text key;
    // k is unsigned, so it is tested before it is decremented: the body sees 7 down to 0 and never
    // the wrapped value.
    for (size_t k = p.size(); k-- > 0;) {
        key += p[k];
    }
    // Working on the joined text lets a match span two pieces. The second removal sees what the
    // first one left, so swapping them could give another key.
    key = removeAll(key, unveilRemovalText1(v));
    key = removeAll(key, unveilRemovalText2(v));

    // Step 14: the cut, reversed.
    const UnveilKeyCut cut = unveilKeyCut(v);
    // start counts in the joined text before reversal: start 2 and length 3 in "123456" take "234"
    // and return "432". Reversing first would cut other digits.
    return reversed(mid(key, cut.start, cut.length));
}

} // namespace korimaru
