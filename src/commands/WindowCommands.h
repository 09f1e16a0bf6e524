#pragma once

// The main window's smaller commands that touch the session: the stop button,
// the two copy buttons, the strength list and the question before closing.

#include "runtime/Session.h"
#include "runtime/UiPort.h"

namespace korimaru {

// The stop button ("中止(&E)"): asks the running command to stop.
void Command5_Click(Session& s, UiPort& ui);

// The copy buttons: the upper box ("すべてコピー(&B)") and the lower box
// ("すべてコピー(&G)") onto the clipboard, whole and untrimmed. Nothing happens
// for a box that is blank, or while a command holds CommandBusy.
void Command8_Click(Session& s, UiPort& ui);
void Command4_Click(Session& s, UiPort& ui);

// The strength list's text changed (typed, picked or set by code): one of the
// four items sets the strength; any other text puts "暗号強度1" back and sets
// strength 1. The status line is cleared.
void Combo1_Change(Session& s, UiPort& ui);

// The main window is asked to close. Unless the close comes from the desktop
// session ending (`sessionEnding`) or a stop flag or the program's own
// closing already stands, the user is asked; any answer but Yes cancels and
// changes nothing. Otherwise QuitRequested is set and true returned: the
// window may go.
bool Form_QueryUnload(Session& s, UiPort& ui, bool sessionEnding);

} // namespace korimaru
