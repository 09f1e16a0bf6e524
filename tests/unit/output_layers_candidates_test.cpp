// The candidate stage of the encrypt command and its reading on the decrypt
// road (commands/CiphertextForm.h) with the real output layers: compaction,
// counted key-code transposition rounds and the final transposition. Pass
// driver outputs over CipherAlphabet, as the pass driver writes them, come
// back exactly, whichever of the three candidates wins.

#include "codes/generated/CipherAlphabet.h"
#include "commands/CiphertextForm.h"
#include "commands/CommandStages.h"
#include "commands/KeyParameter.h"
#include "key/KeyDigest.h"
#include "output/KeyTranspose.h"
#include "output/generated/MarkerKanji.h"
#include "support/FakeUi.h"
#include "support/StartedSession.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru {
namespace {

using testing::FakeUi;

TEST(OutputLayers, EveryCandidateReadsBack) {
    const CommandStages stages = CommandStages::standard();
    std::mt19937 rng(2718);
    const Text letters = u"IkZq";
    int won[3] = {0, 0, 0};
    for (int round = 0; round < 60 && (won[0] < 2 || won[1] < 2 || won[2] < 2); ++round) {
        FakeUi ui;
        auto s = testing::startedSession(ui.localNow());
        Text key;
        for (size_t i = 0, n = 7 + rng() % 20; i < n; ++i) {
            key += static_cast<char16_t>(rng() % 4 == 0 ? 0x3041 + rng() % 80 : 0x21 + rng() % 90);
        }
        s->KeyCode = key;
        keyDigest(*s, ui, key);
        s->KeyParameter = keyParameterOf(key);
        Text passOutput(1, letters[rng() % 4]);
        for (size_t i = 0, n = 30 + rng() % 150; i < n; ++i) {
            passOutput += CipherAlphabet[rng() % CipherAlphabet.size()];
        }
        SCOPED_TRACE(toUtf8(key) + " / " + toUtf8(passOutput));

        const std::optional<Text> cipher = makeCiphertext(*s, ui, stages, passOutput, key);
        ASSERT_TRUE(cipher.has_value());
        const Text marked = KeyUntranspose2(*s, ui, *cipher);
        const char16_t marker = marked.at(static_cast<size_t>(markerOffset(key, s->KeyOffset)));
        const std::u16string_view markers[] = {MarkerKanjiA, MarkerKanjiB, MarkerKanjiC};
        for (int c = 0; c < 3; ++c) {
            won[c] += markers[c].find(marker) != std::u16string_view::npos;
        }
        EXPECT_LT(cipher->size(), passOutput.size() + 1); // the compaction shortened it
        EXPECT_EQ(readCiphertext(*s, ui, stages, marked, key), passOutput);
        EXPECT_FALSE(s->stopRequested());
    }
    EXPECT_GE(won[0], 2);
    EXPECT_GE(won[1], 2);
    EXPECT_GE(won[2], 2);
}

} // namespace
} // namespace korimaru
