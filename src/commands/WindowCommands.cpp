/*
 * Handles the window's small commands through flags in the session. The copy commands hold
 * CommandBusy while they work, the stop command raises two flags that running work polls, and the
 * close question is skipped once a flag shows that the program is already ending.
 */
#include "commands/WindowCommands.h"

#include "commands/CommandTexts.h"
#include "commands/Strength.h"
#include "runtime/MessageBoxes.h"

namespace korimaru {

namespace {

void copyBox(Session& s, UiPort& ui, TextBox box) {
    const Text text = ui.boxText(box);
    // Trimming serves only this test; the clipboard gets the text with its blanks.
    if (trimBlanks(text).empty() || s.CommandBusy) {
        return;
    }
    // Held until the message has been answered, so a second copy started meanwhile returns at the
    // test above. Both paths below must release it.
    s.CommandBusy = true;
    if (!ui.clearClipboard() || !ui.setClipboardText(text)) {
        s.CommandBusy = false;
        ui.setStatus(u"クリップボードエラー");
        notify(s, ui, u"クリップボードにコピーの際にエラーしました。", MessageIcon::Warning);
        return;
    }
    ui.setStatus(u"クリップボードにコピー完了");
    notify(s, ui, u"クリップボードにコピーしました。", MessageIcon::Information);
    s.CommandBusy = false;
}

} // namespace

void Command5_Click(Session& s, UiPort& ui) {
    s.AbortOrError = true;
    s.UserStop = true;
    ui.setStatus(Text(StoppedStatus));
}

void Command8_Click(Session& s, UiPort& ui) {
    copyBox(s, ui, TextBox::Upper);
}

void Command4_Click(Session& s, UiPort& ui) {
    copyBox(s, ui, TextBox::Lower);
}

void Combo1_Change(Session& s, UiPort& ui) {
    const uint8_t strength = strengthOfItem(ui.strengthText());
    if (strength != 0) {
        s.StrengthLevel = strength;
    } else {
        // Setting the text counts as a change too; a nested call recognises the first item and
        // goes no deeper.
        ui.setStrengthText(Text(StrengthItems[0]));
        s.StrengthLevel = 1;
    }
    ui.setStatus(u"");
}

bool Form_QueryUnload(Session& s, UiPort& ui, bool sessionEnding) {
    // The question comes last in the chain, so it is shown only when none of the flags is set.
    if (!sessionEnding && !s.AbortOrError && !s.QuitRequested && !s.ShuttingDown &&
        ui.showMessage(u"korimaruを終了します、よろしいですか？", MessageIcon::Question,
                       MessageButtons::YesNoCancel) != MessageAnswer::Yes) {
        return false;
    }
    s.QuitRequested = true;
    return true;
}

} // namespace korimaru
