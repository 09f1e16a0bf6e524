#include "transforms/numbers/NumberRounds.h"

#include "runtime/Number.h"
#include "transforms/generated/NumberRoundsWalks.h"
#include "transforms/numbers/DigitPatternFormat.h"
#include "transforms/numbers/NumberField.h"
#include "transforms/rounds/RoundCuts.h"
#include "transforms/rounds/TailMoves.h"

#include <algorithm>
#include <array>
#include <functional>

namespace korimaru {

namespace {

using Pieces = std::array<const WalkDef*, 8>;
const Pieces kPiecesEnc = {&kWalkNumRoundPieceEnc1, &kWalkNumRoundPieceEnc2,
                           &kWalkNumRoundPieceEnc3, &kWalkNumRoundPieceEnc4,
                           &kWalkNumRoundPieceEnc5, &kWalkNumRoundPieceEnc6,
                           &kWalkNumRoundPieceEnc7, &kWalkNumRoundPieceEnc8};
const Pieces kPiecesDec = {&kWalkNumRoundPieceDec1, &kWalkNumRoundPieceDec2,
                           &kWalkNumRoundPieceDec3, &kWalkNumRoundPieceDec4,
                           &kWalkNumRoundPieceDec5, &kWalkNumRoundPieceDec6,
                           &kWalkNumRoundPieceDec7, &kWalkNumRoundPieceDec8};

// The ten case values in the order they are compared, with the case each
// belongs to (three for case 1 and 2, two for case 3 and 4).
struct CaseValue {
    const WalkDef* value;
    const WalkDef* number;
};
const std::array<CaseValue, 10> kCases = {{
    {&kWalkNumRoundCaseEnc1, &kWalkNumRoundNumberEnc1},
    {&kWalkNumRoundCaseEnc2, &kWalkNumRoundNumberEnc1},
    {&kWalkNumRoundCaseEnc3, &kWalkNumRoundNumberEnc1},
    {&kWalkNumRoundCaseEnc4, &kWalkNumRoundNumberEnc2},
    {&kWalkNumRoundCaseEnc5, &kWalkNumRoundNumberEnc2},
    {&kWalkNumRoundCaseEnc6, &kWalkNumRoundNumberEnc2},
    {&kWalkNumRoundCaseEnc7, &kWalkNumRoundNumberEnc3},
    {&kWalkNumRoundCaseEnc8, &kWalkNumRoundNumberEnc3},
    {&kWalkNumRoundCaseEnc9, &kWalkNumRoundNumberEnc4},
    {&kWalkNumRoundCaseEnc10, &kWalkNumRoundNumberEnc4},
}};

// Cut c: the last Len - a characters, then the first b (reversed in cuts 1
// and 3).
struct Cut {
    const WalkDef* drop;
    const WalkDef* take;
    bool reverse;
};
const std::array<Cut, 3> kCutsEnc = {{
    {&kWalkNumRoundDropEnc1, &kWalkNumRoundMoveEnc1, true},
    {&kWalkNumRoundDropEnc2, &kWalkNumRoundMoveEnc2, false},
    {&kWalkNumRoundDropEnc3, &kWalkNumRoundMoveEnc3, true},
}};
// Move k: the last r characters (reversed in moves 1 and 3) in front of the
// first Len - w.
struct Move {
    const WalkDef* tail;
    const WalkDef* cut;
    bool reverse;
};
const std::array<Move, 3> kMovesDec = {{
    {&kWalkNumRoundTailDec1, &kWalkNumRoundTrimDec1, true},
    {&kWalkNumRoundTailDec2, &kWalkNumRoundTrimDec2, false},
    {&kWalkNumRoundTailDec3, &kWalkNumRoundTrimDec3, true},
}};

int32_t firstRoundEnc(Session& s) {
    return s.walkInt32(kWalkNumRoundStartEnc);
}

int32_t lastRoundEnc(Session& s) {
    return toInt32(static_cast<double>(s.RoundBias) + s.walk(kWalkNumRoundTermEnc) +
                   static_cast<double>(s.KeyOffset));
}

int32_t firstRoundDec(Session& s) {
    return s.walkInt32(kWalkNumRoundUndoStartDec);
}

int32_t lastRoundDec(Session& s) {
    return toInt32(s.walk(kWalkNumRoundUndoTermDec) + static_cast<double>(s.RoundBias) +
                   static_cast<double>(s.KeyOffset));
}

// Rounds first..last, each after a pump; the empty text when a stop flag is
// found set after a round.
Text runNumberRounds(Session& s, UiPort& ui, const Text& text, int32_t first, int32_t last,
                     const std::function<Text(const Text&)>& round) {
    Text t = text;
    for (int64_t i = first; i <= last; ++i) {
        ui.pumpMessages();
        t = round(t);
        if (s.stopRequested()) {
            return {};
        }
    }
    return t;
}

// The number a round puts in front: the last n digits of NumberByteA, or the
// number of the first case one of whose values equals them. A case's number
// is worked out only when that case is taken.
int16_t insertedNumber(Session& s) {
    const int16_t k = toInt16(right(numberText(s.NumberByteA), s.walkInt32(kWalkNumRoundTailEnc)));
    for (const CaseValue& c : kCases) {
        if (s.walk(*c.value) == static_cast<double>(k)) {
            return toInt16(s.walk(*c.number));
        }
    }
    return k;
}

Text forwardRound(Session& s, const Text& text) {
    const Text s1 = numberText(insertedNumber(s)) + text;
    const int32_t head = toInt32(readNumber(left(s1, s.walkInt32(kWalkNumRoundHeadEnc))) *
                                 s.walk(kWalkNumRoundFactorEnc));
    const int32_t kept = toInt32(double(len(s1)) - s.walk(kWalkNumRoundKeepEnc));
    Text t = DigitPatternFormat(numberText(head), joinedPattern(s, kPiecesEnc)) + right(s1, kept);
    for (const Cut& c : kCutsEnc) {
        t = headToEnd(t, s.walkInt32(*c.drop), s.walkInt32(*c.take), c.reverse);
    }
    return t;
}

Text undoRound(Session& s, const Text& text) {
    Text t = text;
    for (const Move& m : kMovesDec) {
        t = tailToFront(t, s.walkInt32(*m.tail), s.walkInt32(*m.cut), m.reverse);
    }
    int32_t n = toInt32(readNumber(left(t, s.walkInt32(kWalkNumRoundWidthDec))));
    n = toInt32(divide(n, s.walk(kWalkNumRoundDivisorDec)));
    const int32_t behind = toInt32(double(len(t)) - s.walk(kWalkNumRoundCutDec));
    t = DigitPatternFormat(numberText(n), joinedPattern(s, kPiecesDec)) + right(t, behind);
    return right(t, toInt32(double(len(t)) - s.walk(kWalkNumRoundFrontDec)));
}

} // namespace

Text InsertNumberRounds(Session& s, UiPort& ui, const Text& text) {
    return runNumberRounds(s, ui, text, firstRoundEnc(s), lastRoundEnc(s),
                           [&](const Text& t) { return forwardRound(s, t); });
}

Text UndoInsertNumberRounds(Session& s, UiPort& ui, const Text& text) {
    return runNumberRounds(s, ui, text, firstRoundDec(s), lastRoundDec(s),
                           [&](const Text& t) { return undoRound(s, t); });
}

int64_t insertNumberRoundCount(Session& s) {
    return std::max<int64_t>(0, int64_t{lastRoundEnc(s)} - firstRoundEnc(s) + 1);
}

int64_t undoNumberRoundCount(Session& s) {
    return std::max<int64_t>(0, int64_t{lastRoundDec(s)} - firstRoundDec(s) + 1);
}

Text RelayInsertNumberRounds(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayInsertNumberRoundsChain, text,
                 [&](const Text& t) { return InsertNumberRounds(s, ui, t); });
}

Text RelayUndoInsertNumberRounds(Session& s, UiPort& ui, const Text& text) {
    return relay(RelayUndoInsertNumberRoundsChain, text,
                 [&](const Text& t) { return UndoInsertNumberRounds(s, ui, t); });
}

} // namespace korimaru
