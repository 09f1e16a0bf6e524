#include "app/MainWindowControls.h"

#include "app/Accessibility.h"
#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/WindowLook.h"
#include "app/startup/StartupMessages.h"
#include "commands/CommandTexts.h"
#include "commands/Strength.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>
#include <algorithm>

namespace korimaru {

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

void paint(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

void paintEnabled(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, colour);
    p.setColor(QPalette::Inactive, role, colour);
    w->setPalette(p);
}

namespace {

// Refuses any edit of the key box that would put U+0000 into it.
class NoNulValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return input.contains(QChar(u'\0')) ? Invalid : Acceptable;
    }
};

// The longest texts the status line shows: the window is laid out so that
// they show whole.
constexpr std::u16string_view StatusTexts[] = {
    startup_text::StatusReady, StopText, u"復号化文字もしくは鍵コードのいずれかが違います。",
    u"復号化する文字列が長すぎます", u"クリップボードにコピー完了"};

// The controls of the window, in the order they are made (their order on
// the accessibility tree), each in its parent (a panel, or the window),
// placed in twips.
enum class Kind { Button, Label, Panel, TextBox, KeyBox, List };
struct Control {
    Kind kind;
    const char* name;
    const char* parent; // nullptr: the window itself
    const char16_t* caption;
    const QColor* colour;
    int left, top, width, height;
};

// The top of a control `h` twips high centred in a panel 495 twips high.
constexpr int centredTop(int h) {
    return (495 - h) / 2;
}

const Control Controls[] = {
    {Kind::TextBox, "Text1", nullptr, u"", &InputGreen, 120, 120, 8655, 2415},
    {Kind::Button, "Command5", nullptr, u"中止(&E)", &ButtonFace, 840, 2520, 1215, 375},
    {Kind::Button, "Command1", nullptr, u"暗号化(&D)", &ButtonFace, 2160, 2520, 1215, 375},
    {Kind::Label, "Label4", nullptr, u"↓　↓　↓", &ArrowPink, 3600, 2640, 975, 255},
    {Kind::Button, "Command2", nullptr, u"復号化(&C)", &ButtonFace, 4680, 2520, 1215, 375},
    {Kind::Button, "Command8", nullptr, u"すべてコピー(&B)", &ButtonFace, 6120, 2520, 1455, 375},
    {Kind::Button, "Command6", nullptr, u"リセット(&A)", &ButtonFace, 7560, 2520, 1215, 375},
    {Kind::TextBox, "Text2", nullptr, u"", &ResultYellow, 120, 3000, 8655, 2295},
    {Kind::Button, "Command4", nullptr, u"すべてコピー(&G)", &ButtonFace, 6120, 5280, 1455, 375},
    {Kind::Button, "Command7", nullptr, u"リセット(&F)", &ButtonFace, 7560, 5280, 1215, 375},
    {Kind::Panel, "Frame3", nullptr, u"", &PanelGrey, 120, 5760, 8655, 495},
    {Kind::Label, "Label1", "Frame3", u"鍵コード：", &CaptionYellow, 120, centredTop(255), 735,
     255},
    {Kind::KeyBox, "Text3", "Frame3", u"", &KeyCyan, 960, centredTop(270), 6615, 270},
    {Kind::Button, "Command9", "Frame3", u"リセット(&I)", &ButtonFace, 7560, centredTop(255), 975,
     255},
    {Kind::Panel, "Frame2", nullptr, u"", &PanelGrey, 120, 6360, 3375, 495},
    {Kind::Label, "Label2", "Frame2", u"暗号化難易度：", &CaptionYellow, 120, centredTop(255), 1215,
     255},
    {Kind::List, "Combo1", "Frame2", u"", &StrengthBlue, 1440, centredTop(315), 1575, 315},
    {Kind::Panel, "Frame4", nullptr, u"", &PanelGrey, 3600, 6360, 5175, 495},
    {Kind::Label, "Label6", "Frame4", u"ステータス：", &CaptionYellow, 120, centredTop(255), 975,
     255},
    {Kind::Label, "Label3", "Frame4", u"", &StatusCyan, 1200, centredTop(255), 3855, 255},
};

// The window's size inside its frame, in twips.
constexpr int ClientWidth = 8904;
constexpr int ClientHeight = 7008;

QWidget* makeControl(const Control& c, QWidget* parent) {
    const QString caption = QString::fromUtf16(c.caption);
    QWidget* w = nullptr;
    switch (c.kind) {
    case Kind::Button: {
        auto* b = new QPushButton(caption, parent);
        paint(b, QPalette::Button, *c.colour);
        paintEnabled(b, QPalette::ButtonText, Qt::black);
        b->setAutoDefault(false);
        w = b;
        break;
    }
    case Kind::Label: {
        auto* l = new QLabel(caption, parent);
        l->setTextFormat(Qt::PlainText);
        paint(l, QPalette::WindowText, *c.colour);
        w = l;
        break;
    }
    case Kind::Panel:
        w = new Panel(parent);
        w->setAutoFillBackground(true);
        paint(w, QPalette::Window, *c.colour);
        break;
    case Kind::TextBox: {
        auto* box = new QPlainTextEdit(parent);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // The window's own menu replaces the box's.
        box->setContextMenuPolicy(Qt::PreventContextMenu);
        paint(box, QPalette::Base, *c.colour);
        paint(box, QPalette::Text, Qt::black);
        w = box;
        break;
    }
    case Kind::KeyBox: {
        auto* key = new QLineEdit(parent);
        // The key code never shows on screen; a masked box also refuses to
        // copy, cut or drag its text.
        key->setEchoMode(QLineEdit::Password);
        key->setMaxLength(MainWindow::KeyCodeMaxLength);
        // U+0000 cannot be part of a key code: typed or pasted, the edit is
        // refused.
        key->setValidator(new NoNulValidator(key));
        key->setFrame(false);
        key->setContextMenuPolicy(Qt::NoContextMenu);
        paint(key, QPalette::Base, *c.colour);
        paint(key, QPalette::Text, Qt::black);
        w = key;
        break;
    }
    case Kind::List: {
        auto* list = new QComboBox(parent);
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCompleter(nullptr);
        paint(list, QPalette::Base, *c.colour);
        paint(list, QPalette::Button, *c.colour);
        paint(list, QPalette::Text, Qt::black);
        // Its arrow is drawn in the button's text colour: black on the light
        // blue, where the desktop's own (light on a dark desktop) hides it.
        paintEnabled(list, QPalette::ButtonText, Qt::black);
        w = list;
        break;
    }
    }
    w->setObjectName(QString::fromLatin1(c.name));
    return w;
}

// A caption label wider than its place on the grid (the window's font is
// not the narrow one the grid was drawn for) takes the free room up to
// `minLeft` or `maxRight` on its open side (the grid is large enough for it).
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
}

} // namespace

void makeControls(QWidget& window) {
    auto* grid = new TwipLayout(window, ClientWidth, ClientHeight);
    for (const Control& c : Controls) {
        QWidget* parent = c.parent == nullptr ? &window : window.findChild<QWidget*>(c.parent);
        grid->place(makeControl(c, parent), c.left, c.top, c.width, c.height);
    }
    auto* arrow = window.findChild<QLabel*>(QStringLiteral("Label4"));
    auto* keyCaption = window.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* keyBox = window.findChild<QLineEdit*>(QStringLiteral("Text3"));
    auto* strengthCaption = window.findChild<QLabel*>(QStringLiteral("Label2"));
    auto* strengthList = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* statusCaption = window.findChild<QLabel*>(QStringLiteral("Label6"));
    auto* statusLine = window.findChild<QLabel*>(QStringLiteral("Label3"));
    QFont arrowFont(QStringLiteral("ＭＳ Ｐゴシック"));
    arrowFont.setPointSizeF(desktopPoints(9));
    arrowFont.setBold(true);
    arrow->setFont(arrowFont);
    keyCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Measured as they will be drawn: the twip grows until every caption and
    // status text shows whole, and the captions beside a control take the
    // room up to it.
    holdColours(&window);
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        grid->needWhole(button);
    }
    grid->needWhole(keyCaption, 120 + 735);
    grid->needWhole(strengthCaption, 1440 - 120);
    grid->needWhole(statusCaption, 1200 - 120);
    grid->needWhole(arrow);
    for (std::u16string_view status : StatusTexts) {
        grid->needWholeText(statusLine, toQString(Text(status)));
    }
    QStringList strengths;
    for (std::u16string_view item : StrengthItems) {
        strengths << toQString(Text(item));
    }
    grid->needWhole(strengthList, strengths);
    grid->afterLayout([=] {
        fitCaption(keyCaption, 0, keyBox->x());
        fitCaption(strengthCaption, 0, strengthList->x());
        fitCaption(statusCaption, 0, statusLine->x());
    });
    grid->fit();
}

} // namespace korimaru
