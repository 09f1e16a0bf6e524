#pragma once

// The pop-up menu of the two text boxes: cut, copy, paste, delete and select
// all, on the box that MenuTarget names (the box over which a mouse button was
// last released). The right button opens it at the mouse.
//
// Positions are the box's own: a line break is one character. Cut, paste and
// delete set the box's whole text at once, so its change handler runs.

#include "runtime/Session.h"

#include <QMenu>

class QAction;
class QPlainTextEdit;

namespace korimaru {

class MainWindow;
class QtUi;

class ContextMenu : public QMenu {
    Q_OBJECT

public:
    ContextMenu(Session& session, QtUi& ui, MainWindow& window);

    // Sets the items' states for the target box and shows the menu at
    // `globalPos`: cut, copy and delete need a selection, paste a clipboard
    // text (as last read into ClipboardText), select all a text not already
    // wholly selected. A disabled box has no menu.
    void openAt(const QPoint& globalPos);
    // Only the states, for tests.
    void updateStates();

    QAction* cutAction() const { return cut_; }
    QAction* copyAction() const { return copy_; }
    QAction* pasteAction() const { return paste_; }
    QAction* deleteAction() const { return delete_; }
    QAction* selectAllAction() const { return all_; }

private:
    QPlainTextEdit* target() const;
    // Runs one item under CommandBusy; when its work fails (returns false),
    // shows `failure`. What was done before the failure stays done.
    template <class Work> void item(const char16_t* failure, Work work);

    bool cutSelection();
    bool copySelection();
    bool pasteClipboard();
    bool deleteSelection();
    bool selectWhole();

    Session& session_;
    QtUi& ui_;
    MainWindow& window_;
    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
    QAction* delete_;
    QAction* all_;
};

} // namespace korimaru
