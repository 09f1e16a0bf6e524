// The parameter phase of the key-code setup: the side text rebuilt from the
// last key pieces with KeyFive put in, the append ladders, SetupByteA,
// SetupByteB, KeyParams, SubstTableStart and the key-code transposition
// rounds that give DerivedKey.

#include "key/KeyParams.h"
#include "key/KeySetupSteps.h"
#include "key/generated/KeySetupWalks.h"
#include "runtime/Number.h"
#include "transforms/selectors/WalkSelectors.h"

#include <array>
#include <initializer_list>

namespace korimaru::keysetup {

namespace {

// The one-character texts a ladder row appends, by name.
enum class Piece : uint8_t { P1, P2, PickA, PickB };

struct LadderRow {
    const WalkDef& value;
    std::initializer_list<Piece> appends;
};

const std::array<LadderRow, 5> kLadderA = {{
    {kWalkLadderRowA1, {}},
    {kWalkLadderRowA2, {Piece::P1, Piece::P2, Piece::PickA, Piece::PickB}},
    {kWalkLadderRowA3, {Piece::P1, Piece::P2, Piece::PickA}},
    {kWalkLadderRowA4, {Piece::P1, Piece::P2}},
    {kWalkLadderRowA5, {Piece::P1}},
}};

const std::array<LadderRow, 5> kLadderB = {{
    {kWalkLadderRowB1, {}},
    {kWalkLadderRowB2, {Piece::PickA, Piece::PickB, Piece::P1, Piece::P2}},
    {kWalkLadderRowB3, {Piece::P2, Piece::PickA, Piece::P1}},
    {kWalkLadderRowB4, {Piece::P2, Piece::P1}},
    {kWalkLadderRowB5, {Piece::PickB}},
}};

// The first row whose value equals the remainder appends its pieces; a row's
// value is worked out only when the rows before it did not match.
void runLadder(Session& s, const std::array<LadderRow, 5>& ladder, uint8_t remainder,
               const Locals& l, const CharSlot& pickA, const CharSlot& pickB, Text& work) {
    for (const LadderRow& row : ladder) {
        if (toByte(s.walk(row.value)) != remainder) {
            continue;
        }
        for (Piece p : row.appends) {
            switch (p) {
            case Piece::P1:
                work += l.Piece1Char.text();
                break;
            case Piece::P2:
                work += l.Piece2Char.text();
                break;
            case Piece::PickA:
                work += pickA.text();
                break;
            case Piece::PickB:
                work += pickB.text();
                break;
            }
        }
        return;
    }
}

// SetupByteB: the digit sum over the window. False on a stop.
bool digitSum(Session& s, UiPort& ui, const Locals& l) {
    s.SetupByteB = 0;
    const Text window = mid(l.WorkText, s.walkInt32(kWalkDigitWindowPos), 10);
    for (int32_t i = s.walkInt32(kWalkDigitSumFirst); i <= 10; ++i) {
        ui.pumpMessages();
        const CharSlot ch(mid(window, i, toInt32(s.walk(kWalkDigitSumRun))));
        s.SetupByteB = toByte(s.SetupByteB + readNumber(ch.text()));
        if (s.stopRequested()) {
            return false;
        }
    }
    if (s.walk(kWalkDigitSumTest) == s.SetupByteB) {
        s.SetupByteB = toByte(static_cast<double>(len(l.KeyText)));
    }
    return true;
}

void substTableStart(Session& s, const Locals& l) {
    const Text& w = l.WorkText;
    const Text runs =
        mid(w, s.walkInt32(kWalkTableStartPos1), toInt32(s.walk(kWalkTableStartRun1))) +
        mid(w, s.walkInt32(kWalkTableStartPos2), toInt32(s.walk(kWalkTableStartRun2))) +
        mid(w, s.walkInt32(kWalkTableStartPos3), toInt32(s.walk(kWalkTableStartRun3)));
    s.SubstTableStart = toInt32(readNumber(runs));
    if (s.walk(kWalkTableStartTest) == s.SubstTableStart) {
        s.SubstTableStart = len(s.KeyCode);
        s.SubstTableStart =
            toInt32(left(numberText(s.SubstTableStart), s.walkInt32(kWalkTableStartDigits)));
    }
}

} // namespace

bool parameterPhase(Session& s, UiPort& ui, Locals& l, KeyTransposeStage keyTransposeRounds) {
    l.SideText = reversed(s.KeyPiece5 + l.PiecesBResult + s.KeyPiece6);
    if (len(l.SideText) < 3) {
        raise(ErrorKind::InvalidArgument,
              "key-code setup: a side text of fewer than three characters");
    }
    l.SideText = PipeInsertMarker(s, ui, l.SideText);
    if (s.stopRequested()) {
        return false; // a stop inside the selector: nothing after it may use its text
    }
    l.SideText = removeAll(l.SideText, u" ");
    s.RoundBias = l.SavedRoundBias;
    l.WorkText = reversed(l.SideText);

    const uint8_t remainder = PipeLengthMod(s, ui, l.WorkText);
    const CharSlot pickA(PipePickFromEnd(s, ui, s.KeyPiece3));
    const CharSlot pickB(PipePickFromEndAbs(s, ui, s.KeyPiece4));
    if (s.stopRequested()) {
        return false;
    }

    const int32_t ladderRemainder = modInt32(l.KeyLength, s.walkInt32(kWalkLadderDivisor));
    if (s.walk(kWalkLadderTarget) != static_cast<double>(ladderRemainder)) {
        runLadder(s, kLadderA, remainder, l, pickA, pickB, l.WorkText);
    } else {
        runLadder(s, kLadderB, remainder, l, pickA, pickB, l.WorkText);
    }

    s.SetupByteA = toByte(readNumber(mid(l.WorkText, s.walkInt32(kWalkSetupBytePos), 2)));
    if (s.SetupByteA == 0) {
        s.SetupByteA = toByte(s.walk(kWalkSetupByteFallback));
    }
    if (!digitSum(s, ui, l)) {
        return false;
    }

    // Both bytes start afresh, and a failure of KeyParams fails the setup: the
    // pass drivers must never run on another command's bytes.
    s.ParamByteA = 0;
    s.ParamByteB = 0;
    if (KeyParams(s, ui, l.WorkText) != 0) {
        raise(ErrorKind::Overflow, "key-code setup: the key parameters could not be derived");
    }

    substTableStart(s, l);

    if (len(l.WorkText) < 2) {
        raise(ErrorKind::InvalidArgument,
              "key-code setup: a working text of fewer than two characters");
    }
    l.WorkText = keyTransposeRounds(s, ui, l.WorkText, numberText(l.KeyLength - 1));
    if (s.stopRequested()) {
        s.DerivedKey.clear(); // a stop inside the rounds: they gave the empty text
        return false;
    }
    s.DerivedKey = l.WorkText;
    return true;
}

} // namespace korimaru::keysetup
