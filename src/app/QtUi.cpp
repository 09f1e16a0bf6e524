#include "app/QtUi.h"

#include "app/EnterPressesButtons.h"
#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/StatusLineAccessible.h"
#include "app/WindowLook.h"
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
    return box == TextBox::Upper ? window.inputBox() : window.resultBox();
}

} // namespace

QtUi::QtUi(MainWindow& window, std::optional<std::chrono::milliseconds> pumpInterval)
    : window_(window), ticker_(pumpInterval) {}

MessageAnswer QtUi::showMessage(const Text& text, MessageIcon icon, MessageButtons buttons) {
    const bool question = buttons == MessageButtons::YesNoCancel;
    QMessageBox box(qtIcon(icon), QStringLiteral("korimaru"), textForWidget(text),
                    question ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                             : QMessageBox::Ok,
                    window_.messageParent());
    box.setTextFormat(Qt::PlainText);
    prepareMessageBox(box);
    if (question) {
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    // The Enter that clicked the button opening this box may still be held.
    ignoreHeldEnter(box);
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
    setStatusLine(window_.statusLine(), toQString(text));
}

Text QtUi::status() const {
    return toText(window_.statusLine()->text());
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
    return toText(window_.keyBox()->text());
}

Text QtUi::strengthText() const {
    return toText(window_.strengthList()->currentText());
}

void QtUi::setStrengthText(const Text& text) {
    window_.strengthList()->setCurrentText(toQString(text));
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
    if (!ticker_.due()) {
        return;
    }
    // Pump points inside the handlers (a nested pump) are not due again.
    ticker_.clear();
    // Timed from the end of the pump: a pump that ran a long handler (a modal
    // question, say) still leaves the cipher a whole interval of work. Re-armed
    // however the pump ends, so the window never stops being pumped.
    struct Rearm {
        PumpTicker& ticker;
        ~Rearm() { ticker.rearm(); }
    } rearm{ticker_};
    QCoreApplication::processEvents();
}

int64_t QtUi::passPumpPoints(int64_t count) {
    if (!ticker_.due()) {
        return count;
    }
    pumpMessages();
    return 1;
}

} // namespace korimaru
