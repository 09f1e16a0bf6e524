#include "app/QtUi.h"

#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "platform/LocalClock.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <ctime>
#include <utility>

namespace korimaru {

namespace {

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QPlainTextEdit* textBox(const MainWindow& window, TextBox box) {
    return box == TextBox::Upper ? window.text1() : window.text2();
}

// The pump's clock. A worst-case command asks it some ninety million times, so
// it reads the kernel's coarse monotonic clock (a few nanoseconds, a few
// milliseconds of resolution), which is all a 10 ms throttle needs.
std::chrono::steady_clock::time_point coarseNow() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) == 0) {
        return std::chrono::steady_clock::time_point(std::chrono::seconds(ts.tv_sec) +
                                                     std::chrono::nanoseconds(ts.tv_nsec));
    }
#endif
    return std::chrono::steady_clock::now();
}

} // namespace

QtUi::QtUi(MainWindow& window, Clock clock)
    : window_(window), clock_(clock ? std::move(clock) : Clock(&coarseNow)) {}

MessageAnswer QtUi::showMessage(const Text& text, MessageIcon icon, MessageButtons buttons) {
    const bool question = buttons == MessageButtons::YesNoCancel;
    QMessageBox box(qtIcon(icon), QStringLiteral("korimaru"), textForWidget(text),
                    question ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                             : QMessageBox::Ok,
                    &window_);
    box.setTextFormat(Qt::PlainText);
    if (question) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        // Closed without a button: a question is cancelled, a notice is done.
        return question ? MessageAnswer::Cancel : MessageAnswer::Ok;
    }
}

void QtUi::setStatus(const Text& text) {
    window_.label3()->setText(toQString(text));
}

Text QtUi::status() const {
    return toText(window_.label3()->text());
}

Text QtUi::boxText(TextBox box) const {
    // The raw text keeps every character as stored (toPlainText() would turn
    // no-break spaces into blanks); its line breaks become CR LF.
    return textFromWidget(textBox(window_, box)->document()->toRawText());
}

void QtUi::setBoxText(TextBox box, const Text& text) {
    textBox(window_, box)->setPlainText(textForWidget(text));
}

Text QtUi::keyCodeText() const {
    return toText(window_.text3()->text());
}

Text QtUi::strengthText() const {
    return toText(window_.combo1()->currentText());
}

void QtUi::setStrengthText(const Text& text) {
    window_.combo1()->setCurrentText(toQString(text));
}

void QtUi::lockForCommand(bool panelsToo) {
    window_.lockForCommand(panelsToo);
}

void QtUi::enableStopButton() {
    window_.enableStopButton();
}

void QtUi::setIdleControls() {
    window_.setIdleControls();
}

void QtUi::closeMainWindow() {
    window_.closeWhenIdle();
}

std::chrono::local_seconds QtUi::localNow() const {
    return SystemLocalClock().now();
}

bool QtUi::clearClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    clipboard->clear(QClipboard::Clipboard);
    return true;
}

bool QtUi::setClipboardText(const Text& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return false;
    }
    // Line ends go out in the desktop's own form ("\n").
    clipboard->setText(textForWidget(text), QClipboard::Clipboard);
    return true;
}

Text QtUi::clipboardText() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return {};
    }
    return textFromWidget(clipboard->text(QClipboard::Clipboard));
}

void QtUi::pumpMessages() {
    if (pumpedOnce_ && clock_() - lastPump_ < PumpInterval) {
        return;
    }
    QCoreApplication::processEvents();
    // Timed from the end of the pump: a pump that ran a long handler (a modal
    // question, say) still leaves the cipher a whole interval of work.
    lastPump_ = clock_();
    pumpedOnce_ = true;
}

} // namespace korimaru
