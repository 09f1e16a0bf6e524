// The data window's text frmData.Text1 (named DataText1 here) and the marker
// strings MarkerKanjiA-MarkerKanjiC.
//
// 220 distinct kanji drawn from JIS X 0208 level 1 (code page 932 codes
// 0x889F-0x9872, the common kanji every Japanese font has): the first 160 make
// DataText1, the next 3 × 20 the marker strings. So the 60 marker kanji are
// distinct and none occurs in DataText1, from which the commands take
// CountSeparator; and all of them belong to CodeCharSet.

#include "CharClass.h"
#include "Generators.h"
#include "Rng.h"

namespace constgen {

void generateKanjiTexts(Context& ctx) {
    std::u16string level1;
    for (const Cp932Char& ch : ctx.repertoire) {
        if (ch.doubleByte() && ch.code() >= 0x889F && ch.code() <= 0x9872 &&
            classify(ch.unit) == CharClass::Kanji) {
            level1 += ch.unit;
        }
    }
    require(level1.size() == 2965, "JIS X 0208 level 1 should hold 2,965 kanji");
    Rng rng = Rng::stream("KanjiTexts");
    rng.shuffle(level1);
    ctx.dataText1 = level1.substr(0, 160);
    for (size_t k = 0; k < 3; ++k) {
        ctx.markerKanji[k] = level1.substr(160 + 20 * k, 20);
    }

    std::string d =
        headerStart("KanjiTextGen.cpp",
                    "DataText1: the constant text of the hidden data window's box frmData.Text1.",
                    {"<cstdint>", "<string_view>"});
    d += comment(
        "160 distinct kanji (JIS X 0208 level 1). The commands take CountSeparator from it;\n"
        "none of them is a marker kanji.");
    d += "inline constexpr int32_t DataText1Size = 160;\n";
    d += view("DataText1", ctx.dataText1) + "\n" + namespaceEnd();
    ctx.out.add("tables/generated/DataText1.h", d);

    std::string m = headerStart("KanjiTextGen.cpp",
                                "The marker strings of the plain, reversed and counted candidate.",
                                {"<string_view>"});
    m += comment(
        "Three strings of 20 kanji (JIS X 0208 level 1): all 60 distinct, none in DataText1.\n"
        "The marker is character MarkerOffset (2-14) of the candidate's string.");
    m += view("MarkerKanjiA", ctx.markerKanji[0]);
    m += view("MarkerKanjiB", ctx.markerKanji[1]);
    m += view("MarkerKanjiC", ctx.markerKanji[2]) + "\n" + namespaceEnd();
    ctx.out.add("output/generated/MarkerKanji.h", m);
}

} // namespace constgen
