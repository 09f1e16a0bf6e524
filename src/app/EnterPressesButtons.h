#pragma once

// Enter or Return on a focused button presses it, as Space does: the key's
// press sets the button down, its release clicks it if it is still down, and
// the key's repeats do nothing. The program's windows are plain windows, and
// Qt presses a button on Enter only in a dialog.
//
// The click waits for the key to come up because a click may open a modal
// box, which takes the keyboard: a key still held would answer the box with
// its repeats. And a key whose press went elsewhere (to a box it answered)
// presses nothing when its repeats and its release reach the button.
//
// One filter serves any number of buttons; it belongs to their window.

#include <QObject>

class QAbstractButton;

namespace korimaru {

class EnterPressesButtons : public QObject {
    Q_OBJECT

public:
    explicit EnterPressesButtons(QObject* parent) : QObject(parent) {}

    // Enter on `button` presses it from now on.
    void watch(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace korimaru
