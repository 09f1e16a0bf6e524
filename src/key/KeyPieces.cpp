/*
 * Splits two key-code characters and a side text into six session texts, and folds the digits of
 * two of them into RoundBias. KeyPiecesA and KeyPiecesB read nothing the other writes; they meet
 * later, when the parameter phase joins KeyPiece5, the result of KeyPiecesB and KeyPiece6 and
 * reverses the whole.
 */
#include "key/KeyPieces.h"

#include "key/generated/KeyPiecesWalks.h"
#include "runtime/Number.h"
#include "runtime/Relay.h"

namespace korimaru {

namespace {

inline constexpr RelayChain RelayKeyPiecesBChain = RelayChain::plain(19);

// The code of the first character of the key's run at `position`: its
// decimal text (an empty run has no code and raises).
Text codeText(Session& s, const Text& key, const WalkDef& position, const WalkDef& run) {
    // The code is signed, so a character from U+8000 on gives a text with a leading minus.
    return numberText(charCode(mid(key, s.walkInt32(position), toInt32(s.walk(run)))));
}

// KeyPiece3 / KeyPiece4: the code plus the shift, read backwards, through the
// pattern.
Text shiftedPiece(Session& s, const Text& code, const WalkDef& shift, const WalkDef& pattern) {
    // With a shift of 1000 and a pattern of 00000, for example, code 65 becomes 1065, then 5601,
    // then 05601.
    const double v = checkFinite(readNumber(code) + s.walk(shift));
    const double number = reversedNumber(numberText(v));
    return formatNumber(number, s.walkText(pattern));
}

double digitAt(const Text& piece, int64_t position, int64_t length) {
    return readNumber(mid(piece, position, length));
}

} // namespace

double reversedNumber(const Text& decimal) {
    Text r = reversed(decimal);
    // Reversal moves a minus to the end, so it is taken off before the digits are read and put
    // back on the result.
    const bool negative = !r.empty() && r.back() == u'-';
    if (negative) {
        r.pop_back();
    }
    const double magnitude = readNumber(r);
    return negative ? -magnitude : magnitude;
}

uint8_t KeyPiecesA(Session& s, const Text& key) {
    // The copy keeps the key intact through the clears below, even if the caller passed one of
    // those session fields.
    const Text k = key;
    s.KeyPiece1.clear();
    s.KeyPiece2.clear();
    const Text code1 = codeText(s, k, kWalkCode1Pos, kWalkCode1Run);
    s.KeyPiece3 = shiftedPiece(s, code1, kWalkPiece3Shift, kWalkPiece3Pattern);
    // A key too short for this second position raises with KeyPiece3 already new and KeyPiece4
    // still old.
    const Text code2 = codeText(s, k, kWalkCode2Pos, kWalkCode2Run);
    s.KeyPiece4 = shiftedPiece(s, code2, kWalkPiece4Shift, kWalkPiece4Pattern);
    s.KeyPiece1 = right(code1, s.walkInt32(kWalkPiece1Length));
    s.KeyPiece2 = right(code2, s.walkInt32(kWalkPiece2Length));

    const Text& p3 = s.KeyPiece3;
    s.RoundBias = toByte(digitAt(p3, s.walkInt32(kWalkBias3Pos), 1) +
                         digitAt(p3, 2, toInt32(s.walk(kWalkBias3Run))) + digitAt(p3, 3, 1) +
                         digitAt(p3, 4, 1) + digitAt(p3, 5, 1));
    // The cut is made once, and only above the limit: with a limit and cut of 9, a sum of 12
    // becomes 3 but 9 stays 9.
    if (s.walk(kWalkBias3Limit) < s.RoundBias) {
        s.RoundBias = toByte(s.RoundBias - s.walk(kWalkBias3Cut));
    }
    const Text& p4 = s.KeyPiece4;
    // Kept apart from RoundBias so that its own limit applies before the two are added.
    uint8_t pieceBias =
        toByte(digitAt(p4, s.walkInt32(kWalkBias4PosA), 1) + digitAt(p4, 2, 1) + digitAt(p4, 3, 1) +
               digitAt(p4, s.walkInt32(kWalkBias4PosB), toInt32(s.walk(kWalkBias4Run))) +
               digitAt(p4, 5, 1));
    if (s.walk(kWalkBias4Limit) < pieceBias) {
        pieceBias = toByte(pieceBias - s.walk(kWalkBias4Cut));
    }
    s.RoundBias = addByte(s.RoundBias, pieceBias);
    return 1;
}

Text KeyPiecesB(Session& s, const Text& sideText) {
    const Text t = sideText;
    s.KeyPiece5.clear();
    s.KeyPiece6.clear();
    const Text numberPiece =
        mid(t, s.walkInt32(kWalkNumberPieceStart), s.walkInt32(kWalkNumberPieceLength));
    const int32_t pieceNumber = toInt32(readNumber(reversed(numberPiece)));
    s.KeyPiece5 = mid(t, s.walkInt32(kWalkPiece5Start), toInt32(s.walk(kWalkPiece5Length)));
    // Counts the piece's actual length, which is shorter when the text ends early: 20 characters,
    // a skip of 4 and a piece of 3 keep the last 13.
    const int32_t keep =
        toInt32(checkFinite(len(t) - (s.walk(kWalkPiece6Skip) + len(numberPiece))));
    s.KeyPiece6 = right(t, keep);
    return numberText(toInt32(checkFinite(s.walk(kWalkPiecesResultFactor) * pieceNumber)));
}

Text RelayKeyPiecesB(Session& s, const Text& sideText) {
    return relay(RelayKeyPiecesBChain, sideText, [&](const Text& t) { return KeyPiecesB(s, t); });
}

} // namespace korimaru
