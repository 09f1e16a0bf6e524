/*
 * Puts the QuitRequested test in front of each UiPort message box, and turns a No and a Cancel
 * alike into false for the caller.
 */
#include "runtime/MessageBoxes.h"

namespace korimaru {

void notify(const Session& s, UiPort& ui, const Text& text, MessageIcon icon) {
    if (!s.QuitRequested) {
        ui.showMessage(text, icon, MessageButtons::Ok);
    }
}

bool confirmed(const Session& s, UiPort& ui, const Text& question) {
    if (s.QuitRequested) {
        return true;
    }
    return ui.showMessage(question, MessageIcon::Question, MessageButtons::YesNoCancel) ==
           MessageAnswer::Yes;
}

} // namespace korimaru
