#pragma once

// The generators, one file per data set, and what they hand on to each other.
//
// main() runs them in the order of kGenerators; a later generator may build on
// what an earlier one left in the Context (the compaction table will draw its
// results from CodeCharSet, the walk solver will read the hidden digit
// strings). To add a data set: write tools/constgen/<Name>Gen.cpp with a
// `void generate<Name>(Context&)`, declare it here and append it to
// kGenerators. Each generator draws from its own Rng stream
// (Rng::stream("<Name>")), so adding one never changes the output of another.
// A generator checks the rules of its data set before it emits anything and throws
// std::runtime_error when one fails.
//
// The digit walks are not one data set but many groups (one file each under
// walks/, listed in walks/WalkGroups.h); the Walks generator plans their values
// and solves them all (see ValuePlan.h and README.md).

#include "Cp932.h"
#include "Emit.h"

#include <array>
#include <string>
#include <vector>

namespace constgen {

struct Context {
    Output out;

    // Input: the code page 932 round-trip repertoire (glibc iconv).
    std::vector<Cp932Char> repertoire;

    // CharSetGen: the 7,240-character set (ascending code units), the four
    // code-alphabet orders and the phrase-token order.
    std::u16string codeCharSet;
    std::array<std::u16string, 4> charLists; // A, B, C, D
    std::u16string phraseTokenList;

    // CipherAlphabetGen: the 100-character alphabet (ascending), the three
    // run-marker sets, the compaction alphabet (ascending) and its extras.
    std::u16string cipherAlphabet;
    std::array<std::u16string, 3> runMarkers; // A, B, C
    std::u16string compactionAlphabet;

    // DigitDataGen: the target values of the hidden digit strings, and the
    // fixed digit texts the walks read besides them.
    std::u16string digitsShort;
    std::u16string digitsLong;
    std::u16string digitsLongAlt;
    std::vector<std::u16string> digitSetA;              // 10 strings
    std::vector<std::u16string> digitSetB;              // 10 strings
    std::array<std::vector<std::u16string>, 3> ladders; // DigitLadder, DigitLadderA, DigitLadderB

    // KanjiTextGen: the data window's text and the marker kanji.
    std::u16string dataText1;
    std::array<std::u16string, 3> markerKanji; // A, B, C
};

void generateCharSets(Context& ctx);         // CharSetGen.cpp
void generateCipherAlphabet(Context& ctx);   // CipherAlphabetGen.cpp
void generateDigitData(Context& ctx);        // DigitDataGen.cpp
void generateKanjiTexts(Context& ctx);       // KanjiTextGen.cpp
void generateWalks(Context& ctx);            // WalkGen.cpp (the value plan and the walk solver)
void generateCompactionTable(Context& ctx);  // CompactionTableGen.cpp
void generateDigitPermutation(Context& ctx); // DigitPermutationGen.cpp
void generateUnveiling(Context& ctx);  // UnveilGen.cpp (the unveiling of the hidden digit strings)
void generateCodeTables(Context& ctx); // CodeTableGen.cpp (the 200 digit-pair code tables)
void generatePhraseDictionary(Context& ctx); // PhraseDictionaryGen.cpp (the phrase dictionary)
void generateSubstTables(Context& ctx);      // SubstTableGen.cpp (the 999 substitution tables)

struct Generator {
    const char* name;
    void (*run)(Context&);
};

inline constexpr std::array kGenerators = {
    Generator{"CharSets", generateCharSets},
    Generator{"CipherAlphabet", generateCipherAlphabet},
    Generator{"DigitData", generateDigitData},
    Generator{"KanjiTexts", generateKanjiTexts},
    Generator{"Walks", generateWalks},
    Generator{"CompactionTable", generateCompactionTable},
    Generator{"DigitPermutation", generateDigitPermutation},
    Generator{"Unveiling", generateUnveiling},
    Generator{"CodeTables", generateCodeTables},
    Generator{"PhraseDictionary", generatePhraseDictionary},
    Generator{"SubstTables", generateSubstTables},
};

// Throws std::runtime_error("<what>") unless `ok`.
void require(bool ok, const std::string& what);

} // namespace constgen
