// CipherAlphabet, the run markers RunMarkersA-C and the compaction alphabet.
//
// The printable ASCII characters and the half-width block U+FF61-U+FF9F are
// shared out so that each set gets exactly what its stage needs and nothing
// collides:
//   upper-case letters (26)   22 CipherAlphabet, 4 unused
//   lower-case letters (26)   a-j are the held-digit letters;
//                             11 of k-z CipherAlphabet, 5 unused
//   ASCII punctuation (32)    20 CipherAlphabet, 11 run markers, 1 bracket for
//                             the compaction alphabet
//   digits (10)               1 for the compaction alphabet
//   half-width (63)           47 CipherAlphabet (41 of the 56 letters U+FF66-U+FF9D,
//                             the 2 sound marks ﾞﾟ, 4 of the 5 punctuation marks
//                             U+FF61-U+FF65), the other 16 are the half-width run
//                             markers; the compaction alphabet's two extra
//                             half-width katakana are two of their letters (no
//                             other half-width character is left).
// RunMarkersA: 10 half-width; RunMarkersB: 6 half-width and 4 ASCII; RunMarkersC:
// 7 ASCII. CompactionAlphabet: CipherAlphabet, one digit, one bracket, two
// half-width katakana.

#include "Generators.h"
#include "Rng.h"

#include <algorithm>

namespace constgen {
namespace {

std::u16string range(char16_t first, char16_t last) {
    std::u16string s;
    for (char16_t c = first; c <= last; ++c) {
        s += c;
    }
    return s;
}

std::u16string sorted(std::u16string s) {
    std::sort(s.begin(), s.end());
    return s;
}

std::u16string asciiPunctuation() {
    std::u16string s;
    for (char16_t c = 0x21; c <= 0x7E; ++c) {
        const bool letterOrDigit =
            (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!letterOrDigit) {
            s += c;
        }
    }
    return s;
}

} // namespace

void generateCipherAlphabet(Context& ctx) {
    Rng rng = Rng::stream("CipherAlphabet");

    std::u16string upper = range(u'A', u'Z');
    std::u16string lower = range(u'k', u'z');
    std::u16string brackets = u"()<>[]{}";
    const char16_t bracket = brackets[rng.below(brackets.size())];
    std::u16string punctuation = asciiPunctuation();
    punctuation.erase(punctuation.find(bracket), 1);
    std::u16string hwLetters = range(0xFF66, 0xFF9D);
    const std::u16string hwSoundMarks = range(0xFF9E, 0xFF9F);
    std::u16string hwPunctuation = range(0xFF61, 0xFF65);
    rng.shuffle(upper);
    rng.shuffle(lower);
    rng.shuffle(punctuation);
    rng.shuffle(hwLetters);
    rng.shuffle(hwPunctuation);
    require(punctuation.size() == 31 && hwLetters.size() == 56, "ASCII/half-width counts");

    const std::u16string alphabet =
        sorted(upper.substr(0, 22) + lower.substr(0, 11) + punctuation.substr(0, 20) +
               hwLetters.substr(0, 41) + hwSoundMarks + hwPunctuation.substr(0, 4));
    require(alphabet.size() == 100, "CipherAlphabet must hold 100 characters");

    std::u16string hwMarkers = hwLetters.substr(41) + hwPunctuation.substr(4);
    std::u16string asciiMarkers = punctuation.substr(20);
    rng.shuffle(hwMarkers);
    rng.shuffle(asciiMarkers);
    require(hwMarkers.size() == 16 && asciiMarkers.size() == 11, "marker counts");
    std::u16string markersA = hwMarkers.substr(0, 10);
    std::u16string markersB = hwMarkers.substr(10, 6) + asciiMarkers.substr(0, 4);
    std::u16string markersC = asciiMarkers.substr(4, 7);
    rng.shuffle(markersB);

    const char16_t digit = static_cast<char16_t>(u'0' + rng.below(10));
    std::u16string hwExtra = hwLetters.substr(41); // katakana letters among the markers
    rng.shuffle(hwExtra);
    hwExtra.resize(2);
    const std::u16string extras = std::u16string{digit, bracket} + hwExtra;
    const std::u16string compaction = sorted(alphabet + extras);
    require(compaction.size() == 104 &&
                std::adjacent_find(compaction.begin(), compaction.end()) == compaction.end(),
            "CompactionAlphabet must hold 104 distinct characters");

    ctx.cipherAlphabet = alphabet;
    ctx.runMarkers = {markersA, markersB, markersC};
    ctx.compactionAlphabet = compaction;

    // codes/generated/CipherAlphabet.h
    std::string a = headerStart(
        "CipherAlphabetGen.cpp",
        "CipherAlphabet: the 100 characters of the digit-pair code tables, the substitution\n"
        "tables and the compaction codes.",
        {"<cstdint>", "<string_view>"});
    a += comment(
        "Ascending code units: 22 upper-case letters, 11 lower-case letters (none of a-j, the\n"
        "held-digit letters), 20 ASCII punctuation marks and 47 of U+FF61-U+FF9F\n"
        "(41 katakana letters, the sound marks U+FF9E and U+FF9F, 4 punctuation marks). The\n"
        "characters it leaves out of those blocks are the run markers (cipher/generated/\n"
        "RunMarkers.h) and the compaction alphabet's extras.");
    a += "inline constexpr int32_t CipherAlphabetSize = 100;\n";
    a += view("CipherAlphabet", alphabet) + "\n" + namespaceEnd();
    ctx.out.add("codes/generated/CipherAlphabet.h", a);

    // cipher/generated/RunMarkers.h
    std::string m =
        headerStart("CipherAlphabetGen.cpp",
                    "The marker sets of run marking: marker k of a member is its k-th character.",
                    {"<string_view>"});
    m +=
        comment("27 distinct characters, none in CipherAlphabet, none of a-j, no digit, no blank.\n"
                "RunMarkersA: ten half-width katakana.");
    m += view("RunMarkersA", markersA);
    m += comment("RunMarkersB: six half-width katakana and four ASCII punctuation marks.");
    m += view("RunMarkersB", markersB);
    m += comment(
        "RunMarkersC: seven ASCII punctuation marks (the decrypt core keeps them as a text of\n"
        "ten characters, the seven followed by three blanks).");
    m += view("RunMarkersC", markersC) + "\n" + namespaceEnd();
    ctx.out.add("cipher/generated/RunMarkers.h", m);

    // output/generated/CompactionAlphabet.h
    std::string c =
        headerStart("CipherAlphabetGen.cpp",
                    "CompactionAlphabet: the 104 characters the compaction codes are made of.",
                    {"<cstdint>", "<string_view>"});
    c += comment("CipherAlphabet and four more characters it lacks, in ascending code units.");
    c += "inline constexpr int32_t CompactionAlphabetSize = 104;\n";
    c += view("CompactionAlphabet", compaction);
    c += comment(
        "The four extras: the digit (begins and ends codes), the bracket and the two half-width\n"
        "katakana (only end codes). The two katakana are also run markers.");
    c += "inline constexpr char16_t CompactionDigit = u'" + toUtf8(std::u16string(1, digit)) +
         "';\n";
    c += "inline constexpr char16_t CompactionBracket = u'" + toUtf8(std::u16string(1, bracket)) +
         "';\n";
    c += view("CompactionKatakana", hwExtra) + "\n" + namespaceEnd();
    ctx.out.add("output/generated/CompactionAlphabet.h", c);
}

} // namespace constgen
