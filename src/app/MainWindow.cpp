#include "app/MainWindow.h"

#include "app/Accessibility.h"
#include "app/ContextMenu.h"
#include "app/EnterPressesButtons.h"
#include "app/ErasedCompositions.h"
#include "app/FixedWindowStates.h"
#include "app/LineEnds.h"
#include "app/MainWindowControls.h"
#include "app/MenuKeys.h"
#include "app/QtUi.h"
#include "app/StatusLineAccessible.h"
#include "app/WindowLook.h"
#include "app/startup/StartupMessages.h"
#include "commands/CommandEndings.h"
#include "commands/CommandTexts.h"
#include "commands/DecryptCommand.h"
#include "commands/EncryptCommand.h"
#include "commands/Strength.h"
#include "commands/WindowCommands.h"
#include "runtime/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace korimaru {

namespace {

// Whether a press that reached `container` began on its background: Qt hands
// a press that a control has no use for (a right click on a button or a text
// box) on to the control's parent, but such a press belongs to the control.
// A disabled control or a label lets the press through, as the background
// beneath it. (A press on a panel reaches the panel's own handler first.)
bool pressOnBackground(const QWidget* container, const QMouseEvent* event) {
    const QWidget* child = container->childAt(event->position().toPoint());
    return child == nullptr || !child->isEnabled() || qobject_cast<const QLabel*>(child) != nullptr;
}

} // namespace

MainWindow::MainWindow(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), stages_(CommandStages::standard()) {
    installAccessibility(*this);
    build();
    describeControls(*this);
    ui_ = std::make_unique<QtUi>(*this);
    contextMenu_ = new ContextMenu(session_, *ui_, *this);
    connectHandlers();
    holdColours(contextMenu_);
}

MainWindow::~MainWindow() {
    // The controls outlive this body: QWidget hides and deletes them later,
    // and on the way they still signal (an input method commits what it was
    // composing in a box or in the strength list's field as the focus
    // leaves). The handlers need the window whole, so none of them runs from
    // here on.
    for (QObject* part : findChildren<QObject*>()) {
        disconnect(part, nullptr, this, nullptr);
    }
}

void MainWindow::build() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("korimaru"));
    // A fixed single border: the size cannot change. The hints ask for
    // minimising and closing only, no maximising and no full screen, and a
    // platform that honours them complies. Customised, they are the whole
    // list where a platform would otherwise add to them: macOS gives a window
    // whose hints are not customised a resizable frame (and with some Qt
    // versions full screen), whatever buttons it asks for.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The hints ask for no full screen and no maximising, but a window system
    // may offer them anyway (openbox lists full screen among the actions of a
    // fixed window; on Wayland, Qt's own title bar has a maximise button on
    // every window). The window leaves them again; minimising stays.
    new FixedWindowStates(*this, FixedWindowStates::Minimising::Allowed);
    setAutoFillBackground(true);
    paint(this, QPalette::Window, WindowGrey);

    makeControls(*this);
    const auto part = [this](auto*& member, const char* name) {
        member = findChild<std::remove_reference_t<decltype(*member)>*>(QString::fromLatin1(name));
    };
    part(inputBox_, "Text1");
    part(resultBox_, "Text2");
    part(keyBox_, "Text3");
    part(strengthList_, "Combo1");
    part(stopButton_, "Command5");
    part(encryptButton_, "Command1");
    part(decryptButton_, "Command2");
    part(copyInputButton_, "Command8");
    part(resetInputButton_, "Command6");
    part(copyResultButton_, "Command4");
    part(resetResultButton_, "Command7");
    part(resetKeyButton_, "Command9");
    part(keyPanel_, "Frame3");
    part(strengthPanel_, "Frame2");
    part(statusPanel_, "Frame4");
    part(keyCaption_, "Label1");
    part(strengthCaption_, "Label2");
    part(arrowLabel_, "Label4");
    part(statusCaption_, "Label6");
    part(statusLine_, "Label3");

    setTabOrder(inputBox_, resetInputButton_);
    setTabOrder(resetInputButton_, copyInputButton_);
    setTabOrder(copyInputButton_, decryptButton_);
    setTabOrder(decryptButton_, encryptButton_);
    setTabOrder(encryptButton_, stopButton_);
    setTabOrder(stopButton_, resultBox_);
    setTabOrder(resultBox_, resetResultButton_);
    setTabOrder(resetResultButton_, copyResultButton_);
    setTabOrder(copyResultButton_, keyBox_);
    setTabOrder(keyBox_, resetKeyButton_);
    setTabOrder(resetKeyButton_, strengthList_);
    // Tab moves the focus along this order from every control, the two text
    // boxes included (in a box, Ctrl+Tab moves nothing on): a tab character
    // reaches a box only by pasting.
    inputBox_->setTabChangesFocus(true);
    resultBox_->setTabChangesFocus(true);

    // As the start-up road leaves the window: nothing to do until the upper
    // box first changes.
    for (QWidget* w : std::initializer_list<QWidget*>{
             stopButton_, encryptButton_, decryptButton_, copyInputButton_, resetInputButton_,
             copyResultButton_, resetResultButton_, resetKeyButton_, strengthList_, resultBox_}) {
        w->setEnabled(false);
    }
}

void MainWindow::connectHandlers() {
    connect(encryptButton_, &QPushButton::clicked, this, [this] { run(&Command1_Click); });
    connect(decryptButton_, &QPushButton::clicked, this, [this] { run(&Command2_Click); });
    connect(stopButton_, &QPushButton::clicked, this, [this] {
        // An access key animates its button's click, which comes a moment
        // later, whatever happened meanwhile: a command that ended in that
        // moment has disabled the button, and a stop then would only
        // contradict the ending the status line shows.
        if (stopButton_->isEnabled()) {
            Command5_Click(session_, *ui_);
        }
    });
    connect(copyInputButton_, &QPushButton::clicked, this,
            [this] { Command8_Click(session_, *ui_); });
    connect(copyResultButton_, &QPushButton::clicked, this,
            [this] { Command4_Click(session_, *ui_); });
    connect(resetInputButton_, &QPushButton::clicked, this, [this] {
        inputBox_->clear();
        copyInputButton_->setEnabled(false);
        resetInputButton_->setEnabled(false);
        clearStatus();
    });
    connect(resetResultButton_, &QPushButton::clicked, this, [this] {
        clearStatus();
        resultBox_->clear();
        resetResultButton_->setEnabled(false);
        copyResultButton_->setEnabled(false);
    });
    connect(resetKeyButton_, &QPushButton::clicked, this, [this] {
        clearStatus();
        keyBox_->clear();
    });
    connect(strengthList_, &QComboBox::editTextChanged, this, [this] {
        Combo1_Change(session_, *ui_);
        pickItemOfText();
    });
    connect(strengthList_, &QComboBox::activated, this, [this] { Combo1_Change(session_, *ui_); });
    auto* erased = new ErasedCompositions(this);
    for (QWidget* field :
         std::initializer_list<QWidget*>{inputBox_, resultBox_, strengthList_->lineEdit()}) {
        erased->watch(field);
    }
    connect(inputBox_, &QPlainTextEdit::textChanged, this, &MainWindow::inputBoxChanged);
    connect(resultBox_, &QPlainTextEdit::textChanged, this, &MainWindow::resultBoxChanged);
    connect(keyBox_, &QLineEdit::textChanged, this, &MainWindow::keyBoxChanged);

    // Enter presses the focused button; in the key box and the strength list
    // it does nothing.
    auto* enter = new EnterPressesButtons(this);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        enter->watch(button);
    }
    for (QObject* o : std::initializer_list<QObject*>{
             inputBox_, resultBox_, inputBox_->viewport(), resultBox_->viewport(), keyBox_,
             strengthList_, strengthList_->lineEdit(), strengthPanel_, keyPanel_, statusPanel_,
             keyCaption_, strengthCaption_, statusLine_, arrowLabel_, statusCaption_}) {
        o->installEventFilter(this);
    }
}

void MainWindow::pickItemOfText() {
    // The list's handler leaves its text spelling one of the items; the picked
    // item follows it. Left behind, it makes the list pick the item itself when
    // the field loses the focus and report that as a choice, a second change
    // that would clear the status line a copy or a command wrote meanwhile.
    const int item = strengthList_->findText(strengthList_->currentText(),
                                             Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item >= 0 && item != strengthList_->currentIndex()) {
        strengthList_->setCurrentIndex(item);
    }
}

void MainWindow::fillStrengthList() {
    for (std::u16string_view item : StrengthItems) {
        strengthList_->addItem(toQString(Text(item)));
    }
    strengthList_->setCurrentText(toQString(Text(StrengthItems[0])));
}

void MainWindow::run(Command command) {
    if (session_.CommandBusy) {
        return;
    }
    // What the user sees composed is the text the command takes, whether the
    // button was clicked (the focus leaving the box commits it) or pressed
    // with its access key (the focus stays): committed now, it enters as any
    // change does. From here until the command ends, no input method reaches
    // the boxes.
    QGuiApplication::inputMethod()->commit();
    ++commandDepth_;
    try {
        command(session_, *ui_, stages_);
    } catch (...) {
        // The commands catch what their roads raise; this is the last guard, so
        // that nothing escapes into Qt's event loop and ends the program.
        RefreshControls(session_, *ui_);
        session_.clearCommandKeys();
        notify(session_, *ui_, u"内部エラーが発生しました。", MessageIcon::Warning);
    }
    --commandDepth_;
    if (commandDepth_ == 0 && closeWhenIdle_) {
        closeWhenIdle_ = false;
        // Not from inside the button's own signal: once the event loop is back.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void MainWindow::lockForCommand(bool panelsToo) {
    const std::initializer_list<QWidget*> locked{
        encryptButton_,     decryptButton_,  copyResultButton_, copyInputButton_, resetInputButton_,
        resetResultButton_, resetKeyButton_, inputBox_,         resultBox_,       keyBox_,
        strengthList_};
    // The focus on a control the lock disables waits on the window itself
    // meanwhile: a disabled control hands it on to the next, which the lock
    // disables in turn, and each hop is a round of events that a screen
    // reader works through before it reaches the command's status (and past
    // 50 queued, Orca drops the status's announcement). The stop button,
    // which the lock leaves enabled, keeps it.
    QWidget* focus = focusWidget();
    if (focus != nullptr && std::any_of(locked.begin(), locked.end(), [focus](QWidget* w) {
            return w == focus || w->isAncestorOf(focus);
        })) {
        focusBeforeLock_ = focus;
        setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* w : locked) {
        w->setEnabled(false);
    }
    paint(keyBox_, QPalette::Base, ShortGrey);
    if (panelsToo) {
        strengthPanel_->setEnabled(false);
        keyPanel_->setEnabled(false);
        statusPanel_->setEnabled(false);
    }
}

void MainWindow::enableStopButton() {
    stopButton_->setEnabled(true);
}

void MainWindow::enableForBoxes() {
    const bool upper = !boxEmpty(inputBox_);
    copyInputButton_->setEnabled(upper);
    resetInputButton_->setEnabled(upper);
    if (!boxEmpty(resultBox_)) {
        resultBox_->setEnabled(true);
        copyResultButton_->setEnabled(true);
        resetResultButton_->setEnabled(true);
    } else {
        copyResultButton_->setEnabled(false);
        resetResultButton_->setEnabled(false);
    }
    resetKeyButton_->setEnabled(!keyBox_->text().isEmpty());
    encryptButton_->setEnabled(true);
    decryptButton_->setEnabled(true);
    stopButton_->setEnabled(false);
    inputBox_->setEnabled(true);
}

void MainWindow::setIdleControls() {
    enableForBoxes();
    keyBox_->setEnabled(true);
    paint(keyBox_, QPalette::Base, KeyCyan);
    strengthList_->setEnabled(true);
    strengthPanel_->setEnabled(true);
    keyPanel_->setEnabled(true);
    statusPanel_->setEnabled(true);
    // Back where the user left it, unless the focus went elsewhere meanwhile;
    // never left on the window: where that control stays disabled, to the
    // first control that takes the focus.
    if (focusWidget() == this) {
        if (focusBeforeLock_ != nullptr && focusBeforeLock_->isEnabled()) {
            focusBeforeLock_->setFocus(Qt::OtherFocusReason);
        } else {
            focusNextChild();
        }
    }
    focusBeforeLock_ = nullptr;
}

void MainWindow::closeWhenIdle() {
    if (commandDepth_ > 0) {
        closeWhenIdle_ = true;
    } else {
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

QWidget* MainWindow::messageParent() {
    if (isVisible()) {
        return this;
    }
    if (standIn_ != nullptr && standIn_->isVisible()) {
        return standIn_;
    }
    return nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const bool sessionEnding = qApp != nullptr && qApp->isSavingSession();
    if (!Form_QueryUnload(session_, *ui_, sessionEnding)) {
        event->ignore();
        return;
    }
    if (commandDepth_ > 0) {
        // The running command sees QuitRequested at its next test and leaves;
        // the window goes once it has.
        closeWhenIdle_ = true;
        event->ignore();
        return;
    }
    event->accept();
    emit closedForGood();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (pressOnBackground(this, event)) {
        focusInputBox();
    }
    QWidget::mousePressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::InputMethod:
        // While a command runs, nothing an input method sends enters a box:
        // the command works on the text it took at its start, and a commit
        // that the lock of the boxes sets off (the input method hands over
        // what it holds as a box is disabled) would move the window out of
        // its busy state.
        return commandDepth_ > 0 && (watched == inputBox_ || watched == resultBox_ ||
                                     watched == strengthList_->lineEdit());
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        bool swallow = false;
        if ((watched == inputBox_ || watched == resultBox_) && isContextMenuKey(key)) {
            openMenuFromKeyboard(static_cast<QPlainTextEdit*>(watched));
            return true;
        }
        if (watched == inputBox_ || watched == resultBox_) {
            swallow = pasteGuard(key);
        } else if (watched == keyBox_) {
            clearStatus();
        }
        // An access key reaches a box only when its button could not take
        // it (the button is disabled): the box's own key handling above still
        // runs, but the letter is not typed.
        return swallow || isAccessKey(key);
    }
    case QEvent::MouseButtonPress:
        if (watched == keyBox_) {
            if (keyBox_->isEnabled()) {
                clearStatus();
            }
        } else if ((watched == strengthPanel_ || watched == keyPanel_ || watched == statusPanel_) &&
                   pressOnBackground(static_cast<QWidget*>(watched),
                                     static_cast<QMouseEvent*>(event))) {
            focusInputBox();
        }
        break;
    case QEvent::MouseButtonRelease:
        // Qt still shows a disabled box the clicks on it (on their way to
        // the background beneath); the box itself does nothing with them.
        if (watched == inputBox_->viewport()) {
            if (inputBox_->isEnabled()) {
                boxMouseUp(inputBox_, static_cast<QMouseEvent*>(event));
            }
        } else if (watched == resultBox_->viewport()) {
            if (resultBox_->isEnabled()) {
                boxMouseUp(resultBox_, static_cast<QMouseEvent*>(event));
            }
        } else if (watched == keyCaption_ || watched == strengthCaption_ ||
                   watched == statusLine_ || watched == arrowLabel_ || watched == statusCaption_) {
            focusInputBox();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::isAccessKey(const QKeyEvent* event) const {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (held != Qt::AltModifier) {
        return false;
    }
    const auto buttons = findChildren<QPushButton*>();
    return std::any_of(buttons.begin(), buttons.end(), [event](const QPushButton* b) {
        const QKeySequence key = QKeySequence::mnemonic(b->text());
        return !key.isEmpty() && key[0].key() == event->key();
    });
}

void MainWindow::clearStatus() {
    setStatusLine(statusLine_, QString());
}

void MainWindow::focusInputBox() {
    if (session_.CommandBusy) {
        return;
    }
    clearStatus();
    inputBox_->setFocus(Qt::MouseFocusReason);
}

bool MainWindow::boxEmpty(QPlainTextEdit* box) const {
    return box->document()->isEmpty();
}

int MainWindow::boxLength(QPlainTextEdit* box) const {
    return static_cast<int>(
        ui_->boxText(box == inputBox_ ? TextBox::Upper : TextBox::Lower).size());
}

bool MainWindow::textMoved(const QPlainTextEdit* box, QString& seen) {
    // The raw text, as stored: a line break typed with Shift (U+2028) in
    // place of a paragraph break is a change as well.
    QString now = box->document()->toRawText();
    if (now == seen) {
        return false;
    }
    seen = std::move(now);
    return true;
}

void MainWindow::inputBoxChanged() {
    if (!textMoved(inputBox_, inputSeen_)) {
        return;
    }
    enableForBoxes();
    strengthList_->setEnabled(true);
    if (!session_.AbortOrError) {
        clearStatus();
    }
    const int length = boxLength(inputBox_);
    const bool tooShort = length >= 1 && length <= ShortTextMax;
    paint(inputBox_, QPalette::Base, tooShort ? ShortGrey : InputGreen);
    describeShortness(inputBox_, tooShort);
}

void MainWindow::resultBoxChanged() {
    if (!textMoved(resultBox_, resultSeen_)) {
        return;
    }
    const bool lower = !boxEmpty(resultBox_);
    copyResultButton_->setEnabled(lower);
    resetResultButton_->setEnabled(lower);
    clearStatus();
}

void MainWindow::keyBoxChanged() {
    // Read in place: no copy of the key code is left behind by a keystroke.
    const QString key = keyBox_->text();
    resetKeyButton_->setEnabled(
        std::any_of(key.cbegin(), key.cend(), [](QChar c) { return c != QChar(u' '); }));
    clearStatus();
    const auto length = key.size();
    const bool tooShort = length >= 1 && length <= ShortTextMax;
    paint(keyBox_, QPalette::Base, tooShort ? ShortGrey : KeyCyan);
    describeShortness(keyBox_, tooShort);
}

bool MainWindow::pasteGuard(QKeyEvent* event) {
    bool swallow = false;
    if ((event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
        Qt::ControlModifier) {
        QCoreApplication::processEvents();
        if (event->key() == Qt::Key_V) {
            session_.ClipboardText = ui_->clipboardText();
            swallow = session_.ClipboardText.empty();
        }
    }
    clearStatus();
    return swallow;
}

void MainWindow::openMenuFromKeyboard(QPlainTextEdit* box) {
    // As a release of the right button over the box, at its text cursor.
    clearStatus();
    session_.MenuTarget = box == inputBox_ ? 1 : 2;
    session_.ClipboardText = ui_->clipboardText();
    contextMenu_->openAt(textCursorPoint(box));
}

void MainWindow::boxMouseUp(QPlainTextEdit* box, QMouseEvent* event) {
    clearStatus();
    session_.MenuTarget = box == inputBox_ ? 1 : 2;
    session_.ClipboardText = ui_->clipboardText();
    if (event->button() == Qt::RightButton) {
        contextMenu_->openAt(event->globalPosition().toPoint());
    }
}

} // namespace korimaru
