// How much phrase packing shortens everyday writing: 1,000 sentences of 12-25
// characters (tests/data/everyday_sentences.txt, written for this test: mail
// and chat sentences, dates, times, places) go through the twelve pack stages
// and the encrypt command's short-text rule. The test prints the average
// lengths; it requires only that every sentence comes back and that packing
// shortens them on average, so a dictionary that packs nothing is caught.

#include "phrases/PhrasePacking.h"
#include "phrases/PhraseUnpacking.h"
#include "runtime/NoWindowUi.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace korimaru;

namespace {

std::vector<Text> sentences() {
    std::ifstream in(std::string(KORIMARU_TESTS_DIR) + "/data/everyday_sentences.txt");
    std::vector<Text> out;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            out.push_back(fromUtf8(line));
        }
    }
    return out;
}

TEST(PhrasePackingShare, EverydaySentencesComeBackShorter) {
    const std::vector<Text> all = sentences();
    ASSERT_EQ(all.size(), 1000u);
    Session s;
    NoWindowUi ui;
    double plainTotal = 0;
    double packedTotal = 0;
    double goesOnTotal = 0;
    int packedSentences = 0;
    for (const Text& plain : all) {
        ASSERT_GE(len(plain), 12) << toUtf8(plain);
        ASSERT_LE(len(plain), 25) << toUtf8(plain);
        Text packed = plain;
        for (PackStage stage : PackPhrasesStages) {
            packed = stage(s, ui, packed);
        }
        Text back = packed;
        for (UnpackStage stage : UnpackPhrasesStages) {
            back = stage(s, ui, back);
        }
        ASSERT_EQ(back, plain);
        // The encrypt command's short-text rule.
        const bool dropped =
            len(packed) <= 10 && (contains(packed, u"\t") || contains(packed, u"\r"));
        plainTotal += len(plain);
        packedTotal += len(packed);
        goesOnTotal += dropped ? len(plain) : len(packed);
        packedSentences += packed != plain && !dropped;
    }
    const double n = static_cast<double>(all.size());
    std::printf("everyday sentences: plain %.2f characters on average, packed %.2f (%.1f%%), "
                "as encrypted after the short-text rule %.2f (%.1f%%); %d of %zu go on packed\n",
                plainTotal / n, packedTotal / n, 100.0 * packedTotal / plainTotal, goesOnTotal / n,
                100.0 * goesOnTotal / plainTotal, packedSentences, all.size());
    EXPECT_LT(goesOnTotal, plainTotal);
}

} // namespace
