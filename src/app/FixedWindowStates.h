#pragma once

// Keeps a fixed-size top-level window out of the maximised and full-screen
// states that the window system may put it in, or that a title bar drawn by
// Qt itself may ask for, whatever the window's hints say: the window leaves
// such a state once the window system has confirmed it and no further state
// has followed for a moment, and comes back at its fixed size.
//
// On Wayland the compositor decides, and a maximised state must be answered
// at exactly the size the compositor configured: a window that keeps its
// fixed size there is a protocol error, and the compositor (weston) cuts the
// connection, which ends the program. Qt keeps a window within the size
// limits it gives the compositor, so while such a state is asked for or in
// force, the limits are lifted for the window system alone; the widget keeps
// its fixed size, and the limits come back once the window system reports
// the normal state again. Qt's title bar on Wayland asks through the native
// window, and so does every other request of the program, so the limits are
// lifted before the compositor answers. A compositor's own key for
// maximising is answered by Qt before the program hears of it, so where Qt
// draws the title bar itself (and offers maximising anyway), the limits stay
// lifted for the window system while the window lives, and any other size
// the window system gives the window (its edges dragged) goes back to the
// fixed one. Where the compositor draws the title bar, the limits stay, and
// it offers neither maximising nor resizing.
//
// Minimising, when the window does not allow it, is undone: on Wayland the
// window is mapped again (the protocol has no way back from minimised, and a
// compositor without a task bar would keep the window out of reach).

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <utility>

class QWidget;

namespace korimaru {

class FixedWindowStates : public QObject {
    Q_OBJECT

public:
    enum class Minimising { Allowed, Undone };

    // Watches `window` (a top-level widget of fixed size), whose child this
    // object becomes.
    FixedWindowStates(QWidget& window, Minimising minimising);

    // Runs after the window has been brought back from a minimising.
    void setAfterMinimisingUndone(std::function<void()> action) { afterUndo_ = std::move(action); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();
    // A state the window is about to get or has got (asked for or reported).
    void stateChanged(Qt::WindowState state);
    // The state the window system has reported.
    void reported(Qt::WindowStates states);
    void leaveUnaskedState();
    void undoMinimising();
    void liftLimits();
    void restoreLimits();
    // Lifts the limits again where the widget set them while lifted.
    void keepLifted();
    // Whether Qt draws the window's title bar itself (on Wayland).
    void checkOwnFrame();
    // Back to the fixed size from one the window system gave the window.
    void putBackLater();
    void putBack();

    QWidget& window_;
    Minimising minimising_;
    QPointer<QWindow> handle_;
    bool lifted_ = false;
    bool leaving_ = false;
    bool undoing_ = false;
    bool ownFrame_ = false;
    bool puttingBack_ = false;
    bool retrying_ = false;
    // Runs the leaving once the window system's states have settled.
    QTimer settle_;
    // The states the window system last reported.
    Qt::WindowStates systemStates_;
    std::function<void()> afterUndo_;
};

} // namespace korimaru
