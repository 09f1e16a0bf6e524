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
// Coming up is not always what a release says. X11 sends each repeat of a
// held key as a release and a press with one timestamp, and Qt marks the pair
// as a repeat only when it finds the press already queued behind the release;
// on a busy desktop it often is not, and the release looks final. So a
// release clicks only after the keyboard's repeat interval (and a margin) has
// passed with no press of Enter; a press meanwhile, or a later one with the
// release's timestamp, shows the key still held. And a box that opens while
// the key may still be held ignores that key until it has come up
// (ignoreHeldEnter), in case the paired press came later still.
//
// One filter serves any number of buttons; it belongs to their window.

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <chrono>

namespace korimaru {

class EnterPressesButtons : public QObject {
    Q_OBJECT

public:
    explicit EnterPressesButtons(QObject* parent);

    // Enter on `button` presses it from now on.
    void watch(QAbstractButton* button);

    // How long a release waits for a press that would make it a repeat's.
    static std::chrono::milliseconds repeatWait();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key has come up: the button its press set down is clicked.
    void keyCameUp();

    // The button the key's own press set down: only its release clicks, so a
    // button held down by the mouse is never clicked by a key pressed elsewhere.
    QPointer<QAbstractButton> pressed_;
    // Its press's release came to it: once the key is up, the button clicks.
    bool releasedHere_ = false;
};

// `box` (a message box about to open) ignores Enter for as long as the key is
// held from before it opened: the repeats of that key and its release, however
// the window system marks them. A fresh press of Enter answers the box as usual.
void ignoreHeldEnter(QWidget& box);

} // namespace korimaru
