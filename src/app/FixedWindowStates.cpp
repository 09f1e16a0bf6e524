#include "app/FixedWindowStates.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace korimaru {

namespace {

constexpr Qt::WindowStates Unasked = Qt::WindowFullScreen | Qt::WindowMaximized;

// How long a size waits to be put back while a state is still in force.
constexpr int RetryMs = 50;

// How long the window system's states must stay as they are before the
// window asks to leave them.
constexpr int SettleMs = 100;

// Where the window system, not the program, sets a window's size in these
// states and insists on it.
bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Qt's own title bar turned off (as users set it session-wide on compositors
// that draw none either): Qt then draws no frame whoever draws the title bar.
bool qtTitleBarsOff() {
    return qEnvironmentVariableIntValue("QT_WAYLAND_DISABLE_WINDOWDECORATION") != 0;
}

} // namespace

FixedWindowStates::FixedWindowStates(QWidget& window, Minimising minimising)
    : QObject(&window), window_(window), minimising_(minimising) {
    settle_.setSingleShot(true);
    settle_.setInterval(SettleMs);
    connect(&settle_, &QTimer::timeout, this, &FixedWindowStates::leaveUnaskedState);
    // The native window exists from the first showing on (or earlier, when
    // someone asked for it).
    window_.installEventFilter(this);
    attach();
}

void FixedWindowStates::attach() {
    QWindow* handle = window_.windowHandle();
    if (handle == nullptr || handle == handle_) {
        return;
    }
    handle_ = handle;
    handle->installEventFilter(this);
    connect(handle, &QWindow::windowStateChanged, this, &FixedWindowStates::stateChanged);
}

bool FixedWindowStates::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Show) {
        attach();
    } else if (watched == &window_ && event->type() == QEvent::Resize && lifted_) {
        // A window laid out again (its fonts fitted to the screen once its
        // frame is known) gives its new fixed size to the window system as
        // well (QWidget sets it there without a signal): the limits are lifted
        // again once the widget has set them.
        QMetaObject::invokeMethod(this, &FixedWindowStates::keepLifted, Qt::QueuedConnection);
    } else if (watched == handle_ && event->type() == QEvent::Expose) {
        checkOwnFrame();
    } else if (watched == handle_ && event->type() == QEvent::WindowStateChange &&
               event->spontaneous()) {
        // What the window system reports, whoever asked for it.
        reported(handle_->windowStates());
    } else if (watched == handle_ && event->type() == QEvent::Resize && ownFrame_) {
        putBackLater();
    }
    return QObject::eventFilter(watched, event);
}

void FixedWindowStates::checkOwnFrame() {
    // Where the compositor draws no title bar, Qt draws its own around the
    // window (the frame margins are its size), with a maximise button on
    // every window, and the compositor's own keys maximise the window
    // without the program asking: Qt answers such a state before the program
    // hears of it, at a size kept within the limits, which the compositor
    // does not accept. The same keys act where Qt's title bar is turned off
    // and the compositor may draw none either (weston). The limits then stay
    // lifted for the window system while the window lives, and the program
    // holds the fixed size itself. Where the compositor draws the title bar
    // (Qt draws none, and was not told to leave it out), the limits stay: it
    // offers no maximise button and no resizing for a window of fixed size.
    const bool ownFrame = onWayland() && (!handle_->frameMargins().isNull() || qtTitleBarsOff());
    if (ownFrame == ownFrame_) {
        return;
    }
    ownFrame_ = ownFrame;
    if (ownFrame_) {
        liftLimits();
    } else if (lifted_ && !(systemStates_ & Unasked)) {
        restoreLimits();
    }
}

void FixedWindowStates::putBackLater() {
    if (!puttingBack_) {
        puttingBack_ = true;
        // Once the window system has finished the change it is making.
        QMetaObject::invokeMethod(this, &FixedWindowStates::putBack, Qt::QueuedConnection);
    }
}

void FixedWindowStates::putBack() {
    puttingBack_ = false;
    if (handle_ == nullptr) {
        return;
    }
    // Not while the compositor holds the window at its size for a maximised
    // or full-screen state, nor while leaving it is asked for and not yet
    // answered: look again a moment later. Leaving usually brings the fixed
    // size back, but not always: where a second state was asked for while
    // the first was being left (the compositor's keys pressed quickly one
    // after the other), the compositor may hand back the size of the first.
    if (leaving_ || (systemStates_ & Unasked) || (handle_->windowStates() & Unasked)) {
        if (!retrying_) {
            retrying_ = true;
            QTimer::singleShot(RetryMs, this, [this] {
                retrying_ = false;
                putBackLater();
            });
        }
        return;
    }
    // A size the compositor gave the window (its edges dragged, say) goes
    // back to the fixed one.
    const QSize fixed = window_.minimumSize();
    if (fixed == window_.maximumSize() && handle_->size() != fixed) {
        handle_->resize(fixed);
    }
}

void FixedWindowStates::stateChanged(Qt::WindowState state) {
    // Emitted at once when anyone asks the native window for a state (Qt's
    // own title bar on Wayland does so), before the window system answers;
    // and again when the window system reports a state the program did not
    // know of.
    if (Unasked.testFlag(state)) {
        liftLimits();
    } else if (state == Qt::WindowMinimized && minimising_ == Minimising::Undone && !undoing_) {
        undoing_ = true;
        QMetaObject::invokeMethod(this, &FixedWindowStates::undoMinimising, Qt::QueuedConnection);
    }
}

void FixedWindowStates::reported(Qt::WindowStates states) {
    systemStates_ = states;
    if (states & Unasked) {
        liftLimits();
        // Once the window system has finished the change it is making, and
        // no further state follows (the compositor's keys pressed quickly one
        // after the other). weston computes the size it hands out for a
        // state left from the states the window has drawn, not from those
        // it has just asked for: a state left while another is still on its
        // way comes with no size at all, which no window can draw (weston
        // then ends the program, as it ends any client there).
        leaving_ = true;
        settle_.start();
    } else if (ownFrame_) {
        putBackLater();
    } else if (lifted_) {
        restoreLimits();
    }
}

void FixedWindowStates::leaveUnaskedState() {
    leaving_ = false;
    if (handle_ == nullptr) {
        return;
    }
    // The window system puts back the place and size the window had before.
    if (window_.windowState() & Unasked) {
        window_.setWindowState(window_.windowState() & ~Unasked);
    } else if (handle_->windowStates() & Unasked) {
        handle_->setWindowStates(handle_->windowStates() & ~Unasked);
    }
}

void FixedWindowStates::undoMinimising() {
    undoing_ = false;
    if (handle_ == nullptr || !window_.isVisible()) {
        return;
    }
    handle_->setWindowStates(handle_->windowStates() & ~Qt::WindowMinimized);
    if (onWayland()) {
        // Mapped again, the window is back where the compositor puts a new
        // window.
        window_.hide();
        window_.show();
    }
    if (afterUndo_) {
        afterUndo_();
    }
}

void FixedWindowStates::liftLimits() {
    if (lifted_ || handle_ == nullptr || !onWayland()) {
        return;
    }
    lifted_ = true;
    keepLifted();
}

void FixedWindowStates::keepLifted() {
    if (lifted_ && handle_ != nullptr) {
        handle_->setMinimumSize(QSize(0, 0));
        handle_->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
}

void FixedWindowStates::restoreLimits() {
    lifted_ = false;
    if (handle_ == nullptr) {
        return;
    }
    // Back at the widget's fixed size, for the window system too.
    handle_->setMinimumSize(window_.minimumSize());
    handle_->setMaximumSize(window_.maximumSize());
}

} // namespace korimaru
