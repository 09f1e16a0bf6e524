#include "commands/CommandEndings.h"

#include <algorithm>

namespace korimaru {

namespace {

void wipe(Text& t) {
    std::fill(t.begin(), t.end(), u'\0');
    t.clear();
}

} // namespace

void RefreshControls(Session& s, UiPort& ui) {
    ui.setIdleControls();
    if (!s.SavedInput.empty()) {
        ui.setBoxText(TextBox::Upper, s.SavedInput);
    }
    ui.setStatus(u"");
}

void clearKeyDerivedValues(Session& s) {
    for (Text* t : {&s.PoolDigits, &s.KeySlice, &s.DerivedKey, &s.KeyPiece1, &s.KeyPiece2,
                    &s.KeyPiece3, &s.KeyPiece4, &s.KeyPiece5, &s.KeyPiece6, &s.TailField}) {
        wipe(*t);
    }
    s.KeyFive.blank();
    s.KeyParameter = 0;
    s.KeyOffset = 0;
    s.NumberByteA = 0;
    s.NumberByteB = 0;
    s.KeyChecksumValue = 0;
    s.RoundBias = 0;
    s.SetupByteA = 0;
    s.SetupByteB = 0;
    s.SubstTableStart = 0;
    s.ParamByteA = 0;
    s.ParamByteB = 0;
    s.SubstTableNo = 0;
    s.CodeTableNo = 0;
    s.ShuffleExtraRounds = 0;
}

CommandScope::~CommandScope() {
    s_.AbortOrError = false;
    s_.UserStop = false;
    s_.DecryptAttempt = 0;
    s_.DecryptAbort = false;
    clearKeyDerivedValues(s_);
    if (!keepBusy_) {
        s_.CommandBusy = false;
    }
}

} // namespace korimaru
