/*
 * Runs the key code through a fixed chain of text stages, each fed by earlier ones, and leaves the
 * derived key in the session. runSetup trims the code and rules out an empty one, firstPhase
 * carries the text up to the piece step, with textPasses in its middle, and parameterPhase does
 * the rest. The stages share one Locals, fresh for each run, while lasting results go to the
 * Session. A false return from a phase means a stop; failures travel as exceptions to SetKeyCode,
 * which turns them into a message and the error flag.
 */
#include "key/SetKeyCode.h"

#include "key/KeyChecksum.h"
#include "key/KeyNumbers.h"
#include "key/KeyPieces.h"
#include "key/KeySetupSteps.h"
#include "key/TwoDigitCodes.h"
#include "key/generated/KeySetupWalks.h"
#include "runtime/Check.h"
#include "runtime/MessageBoxes.h"
#include "runtime/Number.h"
#include "transforms/SplitTwoStreamsRelay.h"
#include "transforms/digits/WalkDigitShift.h"
#include "transforms/numbers/CharNumberRelays.h"
#include "transforms/numbers/FormatCharNumbers.h"
#include "transforms/rounds/ShuffleRounds2.h"
#include "transforms/rounds/WalkTransposeArgs5.h"

namespace korimaru {

namespace {

using keysetup::Locals;

// A length check of the setup: a shorter text fails it.
void requireLength(const Text& text, int64_t minimum, const char* where) {
    if (len(text) < minimum) {
        raise(ErrorKind::InvalidArgument, std::string("key-code setup: ") + where);
    }
}

// Phase 1 up to the call of KeyPiecesB. False when a stop ended it.
bool firstPhase(Session& s, UiPort& ui, Locals& l) {
    (void)RelayKeyNumberA(s, l.KeyText);
    if (s.stopRequested()) {
        return false;
    }
    (void)RelayKeyNumberB(s, l.KeyText);
    if (s.stopRequested()) {
        return false;
    }
    s.KeyChecksumValue = toInt16(RelayKeyChecksum(s, ui, l.KeyText));
    if (s.stopRequested()) {
        return false;
    }
    (void)KeyPiecesA(s, l.KeyText);
    l.Piece1Char = s.KeyPiece1;
    l.Piece2Char = s.KeyPiece2;
    // The check stands after the number, checksum and piece steps, so a code of one to four
    // characters that gets this far has already written KeyChecksumValue when it fails.
    requireLength(l.KeyText, 5, "a key code of fewer than five characters");

    l.KeyText = RelaySplitTwoStreams(s, ui, l.KeyText);
    if (s.stopRequested()) {
        return false;
    }
    l.SetupTerm = s.walkInt32(kWalkSetupTermStart);
    // The old bias must be saved before the next line overwrites it: ShuffleRounds2 and
    // WalkTransposeArgs5 both take the value from before.
    l.SavedRoundBias = s.RoundBias;
    s.RoundBias = toByte(s.walk(kWalkSetupRoundBias));

    l.WorkText = RelayCharsToNumbers(s, ui, l.KeyText);
    if (s.stopRequested()) {
        return false;
    }
    l.WorkText = ShuffleRounds2(s, ui, reversed(l.WorkText), l.SavedRoundBias);
    if (s.stopRequested()) {
        return false;
    }
    l.WorkText = RelayFormatCharNumbers(s, ui, reversed(l.WorkText));
    if (s.stopRequested()) {
        return false;
    }
    l.WorkText = reversed(l.WorkText);
    requireLength(l.WorkText, 8, "a working text of fewer than eight characters");
    l.WorkText = RelayWalkDigitShift(s, ui, l.WorkText);
    if (s.stopRequested()) {
        return false;
    }
    l.WorkText = RelaySplitTwoStreams(s, ui, reversed(l.WorkText));
    if (s.stopRequested()) {
        return false;
    }
    l.SetupTerm = toInt32(checkFinite(l.SetupTerm + s.walk(kWalkSetupTermStep)));
    l.WorkText = reversed(l.WorkText);
    // The codes go to ScratchText, so WorkText still holds the uncoded text and textPasses gets
    // both.
    l.ScratchText = RelayTwoDigitCodes(s, ui, l.WorkText);
    if (s.stopRequested()) {
        return false;
    }

    if (!keysetup::textPasses(s, ui, l)) {
        return false;
    }

    l.WorkText = reversed(l.WorkText);
    l.WorkText = WalkTransposeArgs5(s, ui, l.WorkText, l.SavedRoundBias, l.SetupTerm);
    if (s.stopRequested()) {
        return false;
    }
    l.WorkText = reversed(l.WorkText);
    requireLength(l.WorkText, 5, "a working text of fewer than five characters");
    requireLength(l.WorkText, s.walkInt32(kWalkSetupMinLength1), "a short working text");
    // The doubled text is twice as long as WorkText, so a minimum of 11 here would demand 6
    // characters.
    requireLength(l.WorkText + reversed(l.WorkText), s.walkInt32(kWalkSetupMinLength2),
                  "a short doubled working text");
    l.SideText = l.WorkText;

    // The number of the head and of the tail, put in front.
    const double head = readNumber(left(l.SideText, s.walkInt32(kWalkHeadSumLength)));
    const double tail = readNumber(right(l.SideText, s.walkInt32(kWalkTailSumLength)));
    // Both numbers are read before the sum goes in front, or the head would take in the sum
    // itself. With a head of 3 and a tail of 2, "12345678" gives 123 + 78 = 201 and becomes
    // "20112345678"; WorkText stays without the prefix.
    l.SideText = numberText(checkFinite(head + tail)) + l.SideText;

    l.PiecesBResult = RelayKeyPiecesB(s, l.SideText);
    return !s.stopRequested();
}

void runSetup(Session& s, UiPort& ui, KeyTransposeStage keyTransposeRounds) {
    Locals l;
    l.KeyText = trimBlanks(s.KeyCode);
    l.KeyLength = toByte(static_cast<double>(len(l.KeyText)));
    if (l.KeyText.empty()) {
        s.DerivedKey.clear();
        return;
    }
    // Nothing is returned, so a caller tells a stopped setup from a finished one by the session's
    // stop flags.
    if (!firstPhase(s, ui, l)) {
        return;
    }
    if (!keysetup::parameterPhase(s, ui, l, keyTransposeRounds)) {
        return;
    }
    KORIMARU_CHECK(len(s.DerivedKey) >= kDerivedKeyMinLength,
                   "the derived key is shorter than the constants guarantee");
    // An empty key would pass this search, so the length check before it is what rules that out.
    KORIMARU_CHECK(s.DerivedKey.find_first_not_of(u"0123456789") == Text::npos,
                   "the derived key holds a character that is not a digit");
}

} // namespace

void SetKeyCode(Session& s, UiPort& ui, KeyTransposeStage keyTransposeRounds) {
    // Nothing of an earlier command's setup may enter this one.
    s.TailField.clear();
    try {
        runSetup(s, ui, keyTransposeRounds);
    } catch (const RuntimeError&) {
        if (s.stopRequested()) {
            // A stop (or closing) came first: a stage handed on the empty text
            // a later step could not take. The setup ends quietly, as a stop
            // ends it; the status line keeps what the stop wrote there.
            s.DerivedKey.clear();
            s.AbortOrError = true;
            return;
        }
        // The derived key is emptied before the message goes out, so whatever runs while it is
        // shown finds no half-built key.
        ui.setStatus(u"");
        s.DerivedKey.clear();
        notify(s, ui, kKeySetupErrorMessage, MessageIcon::Warning);
        s.AbortOrError = true;
    } catch (const InternalFault&) {
        ui.setStatus(u"");
        s.DerivedKey.clear();
        notify(s, ui, kKeySetupErrorMessage, MessageIcon::Warning);
        s.AbortOrError = true;
    }
}

} // namespace korimaru
