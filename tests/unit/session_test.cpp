/*
 * Checks the state a new Session starts with and how its clearing step treats key texts. The tests
 * write the public fields directly and then look at the fields or at the result of a method, and
 * each builds its own Session, so nothing carries over between them. KeyFive is the exception
 * among the texts: it keeps a fixed width, so its cleared state is five blanks where the other
 * texts are empty.
 */
#include "runtime/Session.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace korimaru {
namespace {

TEST(Session, FreshSessionHoldsTheProgramStartValues) {
    const auto s = std::make_unique<Session>();

    // Flags: all down.
    for (bool flag : {s->AbortOrError, s->QuitRequested, s->CommandBusy, s->ShuttingDown,
                      s->DataFormLoaded, s->TablesBuilt, s->TableFormClosed, s->ClockVerified,
                      s->StartupDone, s->NoticeAcknowledged, s->DecryptAbort}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_FALSE(s->stopRequested());

    // Counters, bytes and numbers: all 0.
    for (int value :
         {int{s->EncryptCount}, int{s->DecryptCount}, int{s->WrongKeyCount}, int{s->DecryptAttempt},
          int{s->StrengthLevel}, int{s->MenuTarget}, int{s->KeyParameter}, int{s->KeyOffset},
          int{s->NumberByteA}, int{s->NumberByteB}, int{s->KeyChecksumValue}, int{s->RoundBias},
          int{s->SetupByteA}, int{s->SetupByteB}, int{s->ParamByteA}, int{s->ParamByteB},
          int{s->CodeTableNo}}) {
        // The braces bring the fields to int for one list and refuse, at compile time, a field
        // whose conversion would narrow.
        EXPECT_EQ(value, 0);
    }
    EXPECT_EQ(s->SubstTableNo, 0);
    EXPECT_EQ(s->SubstTableStart, 0);
    EXPECT_EQ(s->ShuffleExtraRounds, 0);

    // Texts: all empty; KeyFive is five blanks.
    for (const Text* t : {&s->DerivedKey, &s->PoolDigits, &s->KeySlice, &s->TailField,
                          &s->KeyPiece1, &s->KeyPiece2, &s->KeyPiece3, &s->KeyPiece4, &s->KeyPiece5,
                          &s->KeyPiece6, &s->SavedInput, &s->ClipboardText, &s->ServerPageText,
                          &s->NoticeText, &s->NoticeLog, &s->Tables.DigitsShort,
                          &s->Tables.DigitsLong, &s->Tables.DigitsLongAlt, &s->Tables.DataText1}) {
        EXPECT_TRUE(t->empty());
    }
    EXPECT_TRUE(s->AppFolder.empty());
    EXPECT_EQ(s->KeyFive.text(), u"     ");
    EXPECT_EQ(s->StartTime, kZeroDateTime);
}

TEST(Session, StopRequestedFollowsEitherFlag) {
    Session s;
    s.AbortOrError = true;
    EXPECT_TRUE(s.stopRequested());
    // Lowered first, so that the next check rests on QuitRequested alone.
    s.AbortOrError = false;
    s.QuitRequested = true;
    EXPECT_TRUE(s.stopRequested());
}

TEST(Session, KeyFiveIsAlwaysFiveCharacters) {
    Session s;
    s.KeyFive = u"12";
    EXPECT_EQ(s.KeyFive.text(), u"12   ");
    s.KeyFive = u"1234567";
    EXPECT_EQ(s.KeyFive.text(), u"12345");
    s.KeyFive = u"";
    EXPECT_EQ(s.KeyFive.text(), u"     ");
}

TEST(Session, ClearCommandKeysEmptiesTheKeyDigest) {
    Session s;
    s.PoolDigits = u"0123";
    s.DerivedKey = u"987";
    s.KeyFive = u"01234";
    s.clearCommandKeys();
    EXPECT_TRUE(s.PoolDigits.empty());
    EXPECT_TRUE(s.DerivedKey.empty());
    EXPECT_EQ(s.KeyFive.text(), u"     ");
}

// Every text of key material is wiped in its own buffer: emptied without
// being given back unwiped (runtime/Wipe.h overwrites a buffer before it is
// emptied).
TEST(Session, ClearCommandKeysWipesEveryKeyTextInPlace) {
    Session s;
    std::vector<Text*> texts = {&s.KeyCode,   &s.PoolDigits, &s.KeySlice,  &s.DerivedKey,
                                &s.KeyPiece1, &s.KeyPiece2,  &s.KeyPiece3, &s.KeyPiece4,
                                &s.KeyPiece5, &s.KeyPiece6};
    // Long enough to live on the heap rather than inside the string object, so a text that gave
    // its buffer back would not keep the pointer recorded below.
    const Text secret = u"secret key material, longer than a short string";
    std::vector<const char16_t*> buffers;
    for (Text* t : texts) {
        *t = secret;
        // Taken after the assignment, which may itself move the text to a new buffer.
        buffers.push_back(t->data());
    }
    s.KeyFive = u"98765";
    s.clearCommandKeys();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(texts[i]->empty()) << i;
        ASSERT_EQ(texts[i]->data(), buffers[i]) << i;
        // The buffer is still the text's own (same pointer, same capacity), so
        // reading what it held is reading the text's storage: nothing of the
        // secret may be left there.
        ASSERT_GE(texts[i]->capacity(), secret.size()) << i;
        // The text is empty by now, so its size cannot show what is left; the comparison covers as
        // many units as the secret had, and each must be zero. The view on the right refers to a
        // temporary that lasts until the comparison has been made.
        EXPECT_EQ(std::u16string_view(buffers[i], secret.size()),
                  std::u16string_view(Text(secret.size(), u'\0')))
            << i;
    }
    EXPECT_EQ(s.KeyFive.text(), u"     ");
}

TEST(Session, TwoSessionsAreIndependent) {
    Session a;
    Session b;
    a.AbortOrError = true;
    a.WrongKeyCount = 4;
    a.DerivedKey = u"1234567890";
    a.SubstTableNo = 999;
    a.Tables.DigitsLong = u"42";
    a.KeyFive = u"98765";

    // Every field changed in `a` is checked in `b`, so a value held in static or otherwise shared
    // storage would show here.
    EXPECT_FALSE(b.AbortOrError);
    EXPECT_EQ(b.WrongKeyCount, 0);
    EXPECT_TRUE(b.DerivedKey.empty());
    EXPECT_EQ(b.SubstTableNo, 0);
    EXPECT_TRUE(b.Tables.DigitsLong.empty());
    EXPECT_EQ(b.KeyFive.text(), u"     ");
}

} // namespace
} // namespace korimaru
