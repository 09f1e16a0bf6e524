#pragma once

// The locals SetKeyCode's steps share, and the two stretches it runs in files
// of their own: the inline text passes (KeySetupPasses.cpp) and the parameter
// phase (KeySetupParameters.cpp). For the key layer only.

#include "key/SetKeyCode.h"
#include "runtime/Session.h"
#include "runtime/UiPort.h"

#include <cstdint>

namespace korimaru::keysetup {

struct Locals {
    Text KeyText;
    uint8_t KeyLength = 0;
    Text WorkText;
    Text ScratchText;
    Text SideText;
    Text PiecesBResult;
    int32_t SetupTerm = 0;
    int32_t MixFactor = 0;
    uint8_t SavedRoundBias = 0;
    CharSlot Piece1Char;
    CharSlot Piece2Char;
};

// The inline passes between TwoDigitCodes and WalkTransposeArgs5: the codes
// switch, the mixing step, the tail switch, the chunk pass, the take-over
// switch and the shuffle block. False when a stop ended them.
bool textPasses(Session& s, UiPort& ui, Locals& l);

// The parameter phase, from the side text to DerivedKey. False when a stop
// ended it.
bool parameterPhase(Session& s, UiPort& ui, Locals& l, KeyTransposeStage keyTransposeRounds);

} // namespace korimaru::keysetup
