#include "app/MainWindow.h"

#include "app/ContextMenu.h"
#include "app/LineEnds.h"
#include "app/QtUi.h"
#include "app/startup/qt/Twips.h"
#include "commands/DecryptCommand.h"
#include "commands/EncryptCommand.h"
#include "commands/Strength.h"
#include "commands/WindowCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>

namespace korimaru {

namespace {

// The layout is given in twips; the window keeps 15 twips to the pixel.
int px(int twips) {
    return twipsToPixels(twips, 96.0);
}

QRect twipRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// The colours of the window (red, green, blue).
const QColor WindowGrey(128, 128, 128);
const QColor PanelGrey(64, 64, 64);
const QColor ButtonFace(255, 255, 255);
const QColor InputGreen(192, 255, 192);
const QColor ResultYellow(255, 255, 192);
const QColor KeyCyan(192, 255, 255);
const QColor ShortGrey(224, 224, 224);
const QColor StrengthBlue(192, 192, 255);
const QColor CaptionYellow(255, 255, 128);
const QColor ArrowPink(255, 192, 255);
const QColor StatusCyan(0, 255, 255);

// Texts this short are too short to use: their box turns light grey.
constexpr int ShortTextMax = 6;

// One colour role in every state (enabled, disabled, inactive), so that a
// disabled control keeps its colours.
void paint(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    paint(b, QPalette::Button, ButtonFace);
    paint(b, QPalette::ButtonText, Qt::black);
    b->setAutoDefault(false);
    return b;
}

QLabel* makeLabel(const char* name, const QString& caption, const QColor& colour, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    paint(l, QPalette::WindowText, colour);
    return l;
}

QFrame* makePanel(const char* name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    paint(f, QPalette::Window, PanelGrey);
    return f;
}

QPlainTextEdit* makeTextBox(const char* name, const QColor& background, QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The window's own menu replaces the box's.
    box->setContextMenuPolicy(Qt::PreventContextMenu);
    paint(box, QPalette::Base, background);
    paint(box, QPalette::Text, Qt::black);
    return box;
}

// A caption label wider than its place on the grid (the window's font is
// not the narrow one the grid was drawn for) takes the free room up to
// `minLeft` or `maxRight` on its open side; where that is not enough, its font
// shrinks until the caption fits.
void fitCaption(QLabel* label, int minLeft, int maxRight) {
    const bool rightAligned = (label->alignment() & Qt::AlignRight) != 0;
    QRect g = label->geometry();
    const auto needed = [label] {
        return QFontMetrics(label->font()).horizontalAdvance(label->text()) + 1;
    };
    if (needed() > g.width()) {
        if (rightAligned) {
            g.setLeft(std::max(minLeft, g.right() + 1 - needed()));
        } else {
            g.setWidth(std::min(maxRight - g.left(), needed()));
        }
        label->setGeometry(g);
    }
    QFont f = label->font();
    while (needed() > g.width() && f.pointSizeF() > 6.0) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        label->setFont(f);
    }
}

// Whether a press that reached `container` began on its background: Qt hands
// a press that a control has no use for (a right click on a button or a text
// box) on to the control's parent, but such a press belongs to the control.
// A disabled control or a label lets the press through, as the background
// beneath it. (A press on a panel reaches the panel's own handler first.)
bool pressOnBackground(const QWidget* container, const QMouseEvent* event) {
    const QWidget* child = container->childAt(event->position().toPoint());
    return child == nullptr || !child->isEnabled() || qobject_cast<const QLabel*>(child) != nullptr;
}

// A control of height `h` centred in a panel 495 twips high.
int centredTop(int h) {
    return (px(495) - h) / 2;
}

} // namespace

MainWindow::MainWindow(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), stages_(CommandStages::standard()) {
    build();
    ui_ = std::make_unique<QtUi>(*this);
    menu_ = new ContextMenu(session_, *ui_, *this);
    connectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::build() {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("korimaru"));
    // A fixed single border: no maximise button, the size cannot change.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(8904), px(7008));
    setAutoFillBackground(true);
    paint(this, QPalette::Window, WindowGrey);

    text1_ = makeTextBox("Text1", InputGreen, this);
    text1_->setGeometry(twipRect(120, 120, 8655, 2415));

    command5_ = makeButton("Command5", QStringLiteral("中止(&E)"), this);
    command5_->setGeometry(twipRect(840, 2520, 1215, 375));
    command1_ = makeButton("Command1", QStringLiteral("暗号化(&D)"), this);
    command1_->setGeometry(twipRect(2160, 2520, 1215, 375));
    label4_ = makeLabel("Label4", QStringLiteral("↓　↓　↓"), ArrowPink, this);
    label4_->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9, QFont::Bold));
    label4_->setGeometry(twipRect(3600, 2640, 975, 255));
    command2_ = makeButton("Command2", QStringLiteral("復号化(&C)"), this);
    command2_->setGeometry(twipRect(4680, 2520, 1215, 375));
    command8_ = makeButton("Command8", QStringLiteral("すべてコピー(&B)"), this);
    command8_->setGeometry(twipRect(6120, 2520, 1455, 375));
    command6_ = makeButton("Command6", QStringLiteral("リセット(&A)"), this);
    command6_->setGeometry(twipRect(7560, 2520, 1215, 375));

    text2_ = makeTextBox("Text2", ResultYellow, this);
    text2_->setGeometry(twipRect(120, 3000, 8655, 2295));
    command4_ = makeButton("Command4", QStringLiteral("すべてコピー(&G)"), this);
    command4_->setGeometry(twipRect(6120, 5280, 1455, 375));
    command7_ = makeButton("Command7", QStringLiteral("リセット(&F)"), this);
    command7_->setGeometry(twipRect(7560, 5280, 1215, 375));

    frame3_ = makePanel("Frame3", this);
    frame3_->setGeometry(twipRect(120, 5760, 8655, 495));
    label1_ = makeLabel("Label1", QStringLiteral("鍵コード："), CaptionYellow, frame3_);
    label1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1_->setGeometry(px(120), centredTop(px(255)), px(735), px(255));
    text3_ = new QLineEdit(frame3_);
    text3_->setObjectName(QStringLiteral("Text3"));
    // The key code never shows on screen; a masked box also refuses to copy,
    // cut or drag its text.
    text3_->setEchoMode(QLineEdit::Password);
    text3_->setMaxLength(KeyCodeMaxLength);
    text3_->setFrame(false);
    text3_->setContextMenuPolicy(Qt::NoContextMenu);
    paint(text3_, QPalette::Base, KeyCyan);
    paint(text3_, QPalette::Text, Qt::black);
    text3_->setGeometry(px(960), centredTop(px(270)), px(6615), px(270));
    command9_ = makeButton("Command9", QStringLiteral("リセット(&I)"), frame3_);
    command9_->setGeometry(px(7560), centredTop(px(255)), px(975), px(255));

    frame2_ = makePanel("Frame2", this);
    frame2_->setGeometry(twipRect(120, 6360, 3375, 495));
    label2_ = makeLabel("Label2", QStringLiteral("暗号化難易度："), CaptionYellow, frame2_);
    label2_->setGeometry(px(120), centredTop(px(255)), px(1215), px(255));
    combo1_ = new QComboBox(frame2_);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setEditable(true);
    combo1_->setInsertPolicy(QComboBox::NoInsert);
    combo1_->setCompleter(nullptr);
    paint(combo1_, QPalette::Base, StrengthBlue);
    paint(combo1_, QPalette::Button, StrengthBlue);
    paint(combo1_, QPalette::Text, Qt::black);
    combo1_->setGeometry(px(1440), centredTop(px(315)), px(1575), px(315));

    frame4_ = makePanel("Frame4", this);
    frame4_->setGeometry(twipRect(3600, 6360, 5175, 495));
    label6_ = makeLabel("Label6", QStringLiteral("ステータス："), CaptionYellow, frame4_);
    label6_->setGeometry(px(120), centredTop(px(255)), px(975), px(255));
    label3_ = makeLabel("Label3", QString(), StatusCyan, frame4_);
    label3_->setGeometry(px(1200), centredTop(px(255)), px(3855), px(255));

    fitCaption(label1_, 0, text3_->x());
    fitCaption(label2_, 0, combo1_->x());
    fitCaption(label6_, 0, label3_->x());

    setTabOrder(text1_, command6_);
    setTabOrder(command6_, command8_);
    setTabOrder(command8_, command2_);
    setTabOrder(command2_, command1_);
    setTabOrder(command1_, command5_);
    setTabOrder(command5_, text2_);
    setTabOrder(text2_, command7_);
    setTabOrder(command7_, command4_);
    setTabOrder(command4_, text3_);
    setTabOrder(text3_, command9_);
    setTabOrder(command9_, combo1_);
    // Tab moves the focus along this order from every control, the two text
    // boxes included (in a box, Ctrl+Tab moves nothing on): a tab character
    // reaches a box only by pasting.
    text1_->setTabChangesFocus(true);
    text2_->setTabChangesFocus(true);

    // As the start-up road leaves the window: nothing to do until the upper
    // box first changes.
    for (QWidget* w :
         std::initializer_list<QWidget*>{command5_, command1_, command2_, command8_, command6_,
                                         command4_, command7_, command9_, combo1_, text2_}) {
        w->setEnabled(false);
    }
}

void MainWindow::connectHandlers() {
    connect(command1_, &QPushButton::clicked, this, [this] { run(&Command1_Click); });
    connect(command2_, &QPushButton::clicked, this, [this] { run(&Command2_Click); });
    connect(command5_, &QPushButton::clicked, this, [this] { Command5_Click(session_, *ui_); });
    connect(command8_, &QPushButton::clicked, this, [this] { Command8_Click(session_, *ui_); });
    connect(command4_, &QPushButton::clicked, this, [this] { Command4_Click(session_, *ui_); });
    connect(command6_, &QPushButton::clicked, this, [this] {
        text1_->clear();
        command8_->setEnabled(false);
        command6_->setEnabled(false);
        clearStatus();
    });
    connect(command7_, &QPushButton::clicked, this, [this] {
        clearStatus();
        text2_->clear();
        command7_->setEnabled(false);
        command4_->setEnabled(false);
    });
    connect(command9_, &QPushButton::clicked, this, [this] {
        clearStatus();
        text3_->clear();
    });
    connect(combo1_, &QComboBox::editTextChanged, this, [this] { Combo1_Change(session_, *ui_); });
    connect(combo1_, &QComboBox::activated, this, [this] { Combo1_Change(session_, *ui_); });
    connect(text1_, &QPlainTextEdit::textChanged, this, &MainWindow::text1Changed);
    connect(text2_, &QPlainTextEdit::textChanged, this, &MainWindow::text2Changed);
    connect(text3_, &QLineEdit::textChanged, this, &MainWindow::text3Changed);

    for (QObject* o : std::initializer_list<QObject*>{
             text1_, text2_, text1_->viewport(), text2_->viewport(), text3_, frame2_, frame3_,
             frame4_, label1_, label2_, label3_, label4_, label6_}) {
        o->installEventFilter(this);
    }
}

void MainWindow::fillStrengthList() {
    for (std::u16string_view item : StrengthItems) {
        combo1_->addItem(toQString(Text(item)));
    }
    combo1_->setCurrentText(toQString(Text(StrengthItems[0])));
}

void MainWindow::run(Command command) {
    ++commandDepth_;
    command(session_, *ui_, stages_);
    --commandDepth_;
    if (commandDepth_ == 0 && closeWhenIdle_) {
        closeWhenIdle_ = false;
        // Not from inside the button's own signal: once the event loop is back.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void MainWindow::lockForCommand(bool panelsToo) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{command1_, command2_, command4_, command8_, command6_,
                                         command7_, command9_, text1_, text2_, text3_, combo1_}) {
        w->setEnabled(false);
    }
    paint(text3_, QPalette::Base, ShortGrey);
    if (panelsToo) {
        frame2_->setEnabled(false);
        frame3_->setEnabled(false);
        frame4_->setEnabled(false);
    }
}

void MainWindow::enableStopButton() {
    command5_->setEnabled(true);
}

void MainWindow::enableForBoxes() {
    const bool upper = !boxEmpty(text1_);
    command8_->setEnabled(upper);
    command6_->setEnabled(upper);
    if (!boxEmpty(text2_)) {
        text2_->setEnabled(true);
        command4_->setEnabled(true);
        command7_->setEnabled(true);
    } else {
        command4_->setEnabled(false);
        command7_->setEnabled(false);
    }
    command9_->setEnabled(!text3_->text().isEmpty());
    command1_->setEnabled(true);
    command2_->setEnabled(true);
    command5_->setEnabled(false);
    text1_->setEnabled(true);
}

void MainWindow::setIdleControls() {
    enableForBoxes();
    text3_->setEnabled(true);
    paint(text3_, QPalette::Base, KeyCyan);
    combo1_->setEnabled(true);
    frame2_->setEnabled(true);
    frame3_->setEnabled(true);
    frame4_->setEnabled(true);
}

void MainWindow::closeWhenIdle() {
    if (commandDepth_ > 0) {
        closeWhenIdle_ = true;
    } else {
        QTimer::singleShot(0, this, &QWidget::close);
    }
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

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!centred_) {
        centred_ = true;
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (pressOnBackground(this, event)) {
        focusInputBox();
    }
    QWidget::mousePressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == text1_ || watched == text2_) {
            return pasteGuard(static_cast<QKeyEvent*>(event));
        }
        if (watched == text3_) {
            clearStatus();
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == text3_) {
            clearStatus();
        } else if ((watched == frame2_ || watched == frame3_ || watched == frame4_) &&
                   pressOnBackground(static_cast<QWidget*>(watched),
                                     static_cast<QMouseEvent*>(event))) {
            focusInputBox();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == text1_->viewport()) {
            boxMouseUp(text1_, static_cast<QMouseEvent*>(event));
        } else if (watched == text2_->viewport()) {
            boxMouseUp(text2_, static_cast<QMouseEvent*>(event));
        } else if (watched == label1_ || watched == label2_ || watched == label3_ ||
                   watched == label4_ || watched == label6_) {
            focusInputBox();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::clearStatus() {
    label3_->clear();
}

void MainWindow::focusInputBox() {
    if (session_.CommandBusy) {
        return;
    }
    clearStatus();
    text1_->setFocus(Qt::MouseFocusReason);
}

bool MainWindow::boxEmpty(QPlainTextEdit* box) const {
    return box->document()->isEmpty();
}

int MainWindow::boxLength(QPlainTextEdit* box) const {
    return static_cast<int>(ui_->boxText(box == text1_ ? TextBox::Upper : TextBox::Lower).size());
}

void MainWindow::text1Changed() {
    enableForBoxes();
    combo1_->setEnabled(true);
    if (!session_.AbortOrError) {
        clearStatus();
    }
    const int length = boxLength(text1_);
    paint(text1_, QPalette::Base, length >= 1 && length <= ShortTextMax ? ShortGrey : InputGreen);
}

void MainWindow::text2Changed() {
    const bool lower = !boxEmpty(text2_);
    command4_->setEnabled(lower);
    command7_->setEnabled(lower);
    clearStatus();
}

void MainWindow::text3Changed() {
    const QString key = text3_->text();
    command9_->setEnabled(!trimBlanks(toText(key)).empty());
    clearStatus();
    const auto length = key.size();
    paint(text3_, QPalette::Base, length >= 1 && length <= ShortTextMax ? ShortGrey : KeyCyan);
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

void MainWindow::boxMouseUp(QPlainTextEdit* box, QMouseEvent* event) {
    clearStatus();
    session_.MenuTarget = box == text1_ ? 1 : 2;
    session_.ClipboardText = ui_->clipboardText();
    if (event->button() == Qt::RightButton) {
        menu_->openAt(event->globalPosition().toPoint());
    }
}

} // namespace korimaru
