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

#include <QAbstractButton>
#include <QObject>
#include <QPointer>

namespace korimaru {

class EnterPressesButtons : public QObject {
    Q_OBJECT

public:
    explicit EnterPressesButtons(QObject* parent) : QObject(parent) {}

    // Enter on `button` presses it from now on.
    void watch(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The button the key's own press set down: only its release clicks, so a
    // button held down by the mouse is never clicked by a key pressed elsewhere.
    QPointer<QAbstractButton> pressed_;
};

} // namespace korimaru
