// The decrypt core's five-stream merge refusing a text too short to have come
// out of the split, as the decrypt command ends it: the core's one box, one
// wrong key counted, no second attempt.
//
// The core gets a crafted input: a digit text of `digits` characters run
// through the encrypt core's stages that follow the five-stream split, under
// the same session the decrypt road has keyed. The decrypt core's undos
// before the merge then hand the merge exactly that digit text.

#include "CommandFixture.h"
#include "cipher/CoreFrame.h"
#include "support/CoreSession.h"
#include "support/EncodeStages.h"

#include <gtest/gtest.h>
#include <random>

namespace korimaru::testing {
namespace {

const Text Key = u"正しい鍵コード12";
const Text Refusal = u"暗号化データが正しくありません。";

// What the encrypt core makes of `digits` from the five-stream split on.
Text afterTheSplit(Session& s, UiPort& ui, Text digits) {
    const CoreKeyBytes keyBytes = coreKeyBytes(s, ui);
    EXPECT_TRUE(encodeStagesFromTheSplit(s, ui, digits, keyBytes));
    return digits;
}

class DecryptShortMerge : public CommandFixture {
protected:
    const Text cipher = cipherOf(u"秘密のメッセージです", Key, 3);
    int coreCalls = 0;

    void coreMergesDigits(int length) {
        stages.decodeText = [this, length](Session& ss, UiPort& u, const Text&) {
            ++coreCalls;
            std::mt19937 rng(static_cast<unsigned>(2400 + length));
            const Text crafted = afterTheSplit(ss, u, randomDigits(rng, length));
            return CommandStages::standard().decodeText(ss, u, crafted);
        };
    }
};

class DecryptShortMergeOf : public DecryptShortMerge, public ::testing::WithParamInterface<int> {};

TEST_P(DecryptShortMergeOf, IsToldOnceCountedOnceAndNotTriedAgain) {
    coreMergesDigits(GetParam());
    decrypt(cipher, Key);
    EXPECT_EQ(coreCalls, 1);
    EXPECT_EQ(shown(), std::vector<Text>{Refusal});
    EXPECT_EQ(s->WrongKeyCount, 1);
    EXPECT_EQ(s->DecryptCount, 0);
    EXPECT_EQ(ui.boxText(TextBox::Lower), u"");
    expectCommandGone();
}

// The shortest text the number rounds take, and the longest the merge refuses.
INSTANTIATE_TEST_SUITE_P(Lengths, DecryptShortMergeOf, ::testing::Values(8, 24));

// The box above is the merge's: a text of 25 digits passes the merge and
// fails later, elsewhere.
TEST_F(DecryptShortMerge, TwentyFiveDigitsPassTheMerge) {
    coreMergesDigits(25);
    decrypt(cipher, Key);
    EXPECT_FALSE(shown().empty());
    for (const Text& box : shown()) {
        EXPECT_NE(box, Refusal);
    }
    expectCommandGone();
}

} // namespace
} // namespace korimaru::testing
