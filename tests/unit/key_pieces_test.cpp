// KeyPiecesA with the committed constants, worked by hand from its steps:
// the two codes, the reversed and shifted pieces 3 and 4, the last digits
// that make pieces 1 and 2, and the round bias from the digit sums of pieces
// 3 and 4 with their lowerings.

#include "generated/KeyPiecesPlan.h"
#include "key/KeyPieces.h"
#include "support/StartedSession.h"

#include <gtest/gtest.h>

namespace korimaru {
namespace {

TEST(KeyPiecesA, TheConstantsTheHandWorkedValuesUse) {
    const auto& p = KeyPiecesPlan;
    // The codes of characters 2 and 5; shifts 55017 and 49771, five digits.
    EXPECT_EQ(p.Code1Pos, 2);
    EXPECT_GE(p.Code1Run, 1);
    EXPECT_EQ(p.Code2Pos, 5);
    EXPECT_GE(p.Code2Run, 1);
    EXPECT_EQ(p.Piece3Shift, 55017);
    EXPECT_EQ(p.Piece4Shift, 49771);
    EXPECT_EQ(Text(p.Piece3PatternText), u"00000");
    EXPECT_EQ(Text(p.Piece4PatternText), u"00000");
    EXPECT_EQ(p.Piece1Length, 1);
    EXPECT_EQ(p.Piece2Length, 1);
    // Piece 3: digits 2, 2, 3, 4, 5, less 15 above 16; piece 4: digits 3, 2,
    // 3, 2, 5, less 8 above 9.
    EXPECT_EQ(p.Bias3Pos, 2);
    EXPECT_EQ(p.Bias3Run, 1);
    EXPECT_EQ(p.Bias3Limit, 16);
    EXPECT_EQ(p.Bias3Cut, 15);
    EXPECT_EQ(p.Bias4PosA, 3);
    EXPECT_EQ(p.Bias4PosB, 2);
    EXPECT_EQ(p.Bias4Run, 1);
    EXPECT_EQ(p.Bias4Limit, 9);
    EXPECT_EQ(p.Bias4Cut, 8);
}

struct PiecesCase {
    Text key;
    Text piece1, piece2, piece3, piece4;
    uint8_t roundBias;
};

const PiecesCase kPiecesCases[] = {
    // 'b' 98: 55115 reversed 51155, sum 13; 'e' 101: 49872 reversed 27894,
    // sum 34, lowered to 26
    {u"abcde", u"8", u"1", u"51155", u"27894", 13 + 26},
    // U+FF72 -142: 54875 -> 57845, sum 31 -> 16; U+FF75 -139: 49632 ->
    // 23694, sum 22 -> 14
    {u"\xFF71\xFF72\xFF73\xFF74\xFF75", u"2", u"9", u"57845", u"23694", 16 + 14},
    // 'S' 83: 55100 reversed 00155 is 155, padded again, sum 11; 'z' 122:
    // 49893 -> 39894, sum 38 -> 30
    {u"aSxyz", u"3", u"2", u"00155", u"39894", 11 + 30},
    // U+FFFF -1: 55016 -> 61055, sum 12; 'b' 98: 49869 -> 96894, sum 32 -> 24
    {u"\x8000\xFFFF\x0001"
     u"ab",
     u"1", u"8", u"61055", u"96894", 12 + 24},
    // at the limits, not lowered: U+0014 20: 55037 -> 73055, sum 16; U+00F9
    // 249: 50020 -> 02005, sum 9
    {u"a\x0014xy\x00F9", u"0", u"9", u"73055", u"02005", 16 + 9},
    // one above: 23: 55040 -> 04055, sum 18 -> 3; 259: 50030 -> 03005, sum 11 -> 3
    {u"a\x0017xy\x0103", u"3", u"9", u"04055", u"03005", 3 + 3},
    // only characters 2 and 5 count
    {u"Xb\x6F22\x5B57"
     u"eZZZ",
     u"8", u"1", u"51155", u"27894", 13 + 26},
};

TEST(KeyPiecesA, HandWorkedValues) {
    auto s = testing::targetSession();
    for (const auto& c : kPiecesCases) {
        SCOPED_TRACE(toUtf8(c.key));
        s->RoundBias = 250;
        EXPECT_EQ(KeyPiecesA(*s, c.key), 1);
        EXPECT_EQ(s->KeyPiece1, c.piece1);
        EXPECT_EQ(s->KeyPiece2, c.piece2);
        EXPECT_EQ(s->KeyPiece3, c.piece3);
        EXPECT_EQ(s->KeyPiece4, c.piece4);
        EXPECT_EQ(s->RoundBias, c.roundBias);
    }
}

} // namespace
} // namespace korimaru
