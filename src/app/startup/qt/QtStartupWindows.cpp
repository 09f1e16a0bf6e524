#include "app/startup/qt/QtStartupWindows.h"

#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/startup/qt/WaitWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

namespace korimaru {

namespace {

// Lets a window that was just shown be mapped and painted: the road's next
// step may block the thread for a whole request, and the window must not stand
// there blank meanwhile. Gives up after a short while (a window system that
// never exposes it).
void paintNow(QWidget& window) {
    QDeadlineTimer deadline(500);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QWindow* handle = window.windowHandle();
        if (handle == nullptr || handle->isExposed()) {
            break;
        }
    }
    window.repaint();
}

} // namespace

QtStartupWindows::QtStartupWindows(Session& s, MainWindow& main, WaitWindow& wait)
    : s_(s), main_(main), wait_(wait) {
    // The road's message boxes stand over the wait window while it shows,
    // and in the middle of the screen before and after it.
    main_.setStandInWindow(&wait_);
    // Closing the wait window ends the program at any time. While the road
    // runs, the road ends it at its next message-processing point; a close
    // that only arrives once the road is done (say, one that was still queued
    // when the road ended) closes the main window, which asks no question
    // because ShuttingDown is set. Queued: never close a window from inside
    // another window's close.
    QObject::connect(
        &wait_, &WaitWindow::closedByUser, &main_,
        [this] {
            if (s_.StartupDone) {
                main_.close();
            }
        },
        Qt::QueuedConnection);
}

QtStartupWindows::~QtStartupWindows() = default;

void QtStartupWindows::beep() {
    QApplication::beep();
}

void QtStartupWindows::hideMainWindow() {
    main_.hide();
}

void QtStartupWindows::showMainWindow() {
    main_.show();
    if (noticeWindowOpen()) {
        // Shown last, the main window would cover the notice where the window
        // system keeps no window on top (Wayland), and take the keyboard from
        // it everywhere.
        notice_->standAbove(main_);
        notice_->bringToFront();
    }
}

void QtStartupWindows::prepareMainWindow() {
    for (QWidget* control :
         {static_cast<QWidget*>(main_.stopButton()), static_cast<QWidget*>(main_.encryptButton()),
          static_cast<QWidget*>(main_.decryptButton()),
          static_cast<QWidget*>(main_.copyInputButton()),
          static_cast<QWidget*>(main_.resetInputButton()),
          static_cast<QWidget*>(main_.copyResultButton()),
          static_cast<QWidget*>(main_.resetResultButton()),
          static_cast<QWidget*>(main_.resetKeyButton()),
          static_cast<QWidget*>(main_.strengthList()), static_cast<QWidget*>(main_.resultBox())}) {
        control->setEnabled(false);
    }
    // The encrypt and decrypt buttons and the list stay disabled until the
    // input box first changes; the window's own handlers see to that.
    main_.fillStrengthList();
    main_.strengthList()->setEnabled(false);
}

void QtStartupWindows::showWaitWindow() {
    wait_.show();
    paintNow(wait_);
}

void QtStartupWindows::hideWaitWindow() {
    wait_.hide();
}

void QtStartupWindows::setWaitStatus(const Text& text) {
    wait_.setStatus(toQString(text));
}

void QtStartupWindows::takeEventsDuringRequest() {
    // The wait window's close box records itself in the session (WaitWindow);
    // the road ends once the request has returned. The main window is hidden
    // and the notice window not yet open, so nothing else can start here.
    QCoreApplication::processEvents();
}

void QtStartupWindows::openNoticeWindow() {
    if (!notice_) {
        notice_ = std::make_unique<NoticeWindow>(s_, [this] {
            if (noticeClosing_) {
                noticeClosing_();
            }
        });
    }
    s_.NoticeAcknowledged = false;
    wait_.hide();
    notice_->setNotice(s_.NoticeText);
    notice_->show();
    notice_->bringToFront();
    paintNow(*notice_);
}

bool QtStartupWindows::noticeWindowOpen() const {
    return notice_ && notice_->isVisible();
}

void QtStartupWindows::closeNoticeWindow() {
    if (notice_) {
        notice_->close();
    }
}

} // namespace korimaru
