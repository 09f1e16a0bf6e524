#include "app/WindowLook.h"

#include "app/FixedWindowStates.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace korimaru {

namespace {

// Fusion draws every control in the colours of its palette; it ships with Qt
// itself, so it is there on every desktop.
class PaletteStyle : public QProxyStyle {
public:
    PaletteStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        // A menu item's caption with an access key is cut short from about
        // 12 pt on: the shortening counts the "&" as a character of its own,
        // which the item's width leaves no room for. Room for two covers it
        // whatever the font's rounding.
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && item != nullptr && item->text.contains(QLatin1Char('&'))) {
            s.rwidth() += 2 * item->fontMetrics.horizontalAdvance(QLatin1Char('&'));
        }
        return s;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // Fusion edges a check box's box in a shade of the window's colour,
        // next to invisible on a dark desktop: it takes the colour of the
        // tick, which stands out from the box's inside whatever the palette.
        if (element == PE_IndicatorCheckBox) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(option->palette.color(QPalette::Text));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
};

// One instance serves every window.
QStyle* paletteStyle() {
    static QPointer<QStyle> style;
    if (style.isNull()) {
        style = new PaletteStyle;
        style->setParent(qApp);
    }
    return style.data();
}

// The desktop's font in points.
double desktopFontPoints() {
    const double points = pointsOf(QApplication::font());
    return points > 0 ? points : DesignFontPoints;
}

// No font shrinks below this share of the desktop's: the window may then
// stand larger than its screen, its title bar still on it.
constexpr double SmallestScale = 0.25;

// Whether `frame` can be a frame around a window: a frame still being built
// (an X window manager's frame window before it has grown around the window)
// gives margins below zero.
bool holdsWindow(const QMargins& frame) {
    return frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0 &&
           !frame.isNull();
}

// The free area of `window`'s screen; empty where it is not known: no
// screen, or the stand-in of no size Qt gives while no screen is connected.
QRect freeArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen == nullptr ? QRect() : screen->availableGeometry();
}

// The height `text` needs to show whole: its ink with a pixel to spare
// above and below. (A font's line height is no measure: a Japanese font's
// leaves far more room above and below its glyphs than they take.)
int inkHeight(const QFontMetrics& metrics, const QString& text) {
    return metrics.tightBoundingRect(text).height() + 2;
}

} // namespace

void holdColours(QWidget* root) {
    QStyle* style = paletteStyle();
    if (root == nullptr || style == nullptr) {
        return;
    }
    // A list's pop-up is made when first asked for; made now, it is drawn in
    // the list's colours as well.
    for (QComboBox* list : root->findChildren<QComboBox*>()) {
        list->view();
    }
    if (auto* list = qobject_cast<QComboBox*>(root)) {
        list->view();
    }
    root->setStyle(style);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        w->setStyle(style);
    }
    // A window that is not the active one keeps its colours: some desktops
    // dim the text of inactive windows below what anyone can read.
    if (root->isWindow()) {
        QPalette p = root->palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = static_cast<QPalette::ColorRole>(role);
            p.setBrush(QPalette::Inactive, r, p.brush(QPalette::Active, r));
        }
        root->setPalette(p);
    }
}

QPoint centredIn(const QRect& available, const QRect& frame) {
    QRect centred = frame;
    centred.moveCenter(available.center());
    return QPoint(std::max(centred.left(), available.left()),
                  std::max(centred.top(), available.top()));
}

double desktopPoints(double designPoints) {
    return designPoints * desktopFontPoints() / DesignFontPoints;
}

double pointsOf(const QFont& font) {
    return font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
}

QMargins frameAround(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins told = handle->frameMargins();
        if (holdsWindow(told)) {
            return told;
        }
    }
    const int line = QFontMetrics(QApplication::font()).height();
    return QMargins(4, line * 3 / 2 + 4, 4, 4);
}

ScreenFit::ScreenFit(QWidget& window, std::function<void()> layOut, Centring centring)
    : QObject(&window), window_(window), layOut_(std::move(layOut)), centring_(centring) {
    // Every control's font, not only those set: a control with a style sheet
    // does not follow its window's font.
    fonts_.push_back({&window, window.font().pointSizeF(), window.font().pixelSize(),
                      window.testAttribute(Qt::WA_SetFont)});
    for (QWidget* w : window.findChildren<QWidget*>()) {
        fonts_.push_back(
            {w, w->font().pointSizeF(), w->font().pixelSize(), w->testAttribute(Qt::WA_SetFont)});
    }
    window.installEventFilter(this);
    poll_.setInterval(50);
    connect(&poll_, &QTimer::timeout, this, [this] {
        // For five seconds: a window system that never tells a frame (none,
        // or one that places windows itself) leaves the window where it
        // stands, and a move by the user afterwards is the user's.
        if (++polls_ > 100) {
            poll_.stop();
        }
        lookForFrame();
    });
}

void ScreenFit::scaleFonts(double scale) {
    for (const OwnFont& own : fonts_) {
        if (own.widget.isNull()) {
            continue;
        }
        if (!own.set && scale == 1) {
            // Back to the font it inherits, and following it again.
            own.widget->setFont(QFont());
            continue;
        }
        QFont font = own.widget->font();
        if (own.points > 0) {
            font.setPointSizeF(own.points * scale);
        } else {
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(own.pixels * scale))));
        }
        own.widget->setFont(font);
    }
}

double ScreenFit::fit() {
    return fitWith(frameAround(window_));
}

double ScreenFit::fitWith(const QMargins& frame) {
    fittedWith_ = frame;
    double scale = 1;
    scaleFonts(scale);
    layOut_();
    const QRect free = freeArea(window_);
    if (free.isEmpty()) {
        return scale_ = scale;
    }
    const QSize room = free.size().shrunkBy(frame);
    const auto fits = [this, room] {
        return window_.width() <= room.width() && window_.height() <= room.height();
    };
    const auto tryScale = [this](double s) {
        scaleFonts(s);
        layOut_();
    };
    // Text does not shrink quite in proportion with its font (hinting, whole
    // pixels), and frames keep their pixels: each further look takes off a
    // little more than is left over, down to a scale that fits ...
    double tooLarge = scale;
    for (int tries = 0; tries < 16 && !fits() && scale > SmallestScale; ++tries) {
        const double shrink = std::min(static_cast<double>(room.width()) / window_.width(),
                                       static_cast<double>(room.height()) / window_.height());
        tooLarge = scale;
        scale = std::max(SmallestScale,
                         scale * std::min(shrink, tries == 0 ? 1.0 : 0.98 - 0.02 * tries));
        tryScale(scale);
    }
    // ... and then as close to the last that did not as whole pixels allow.
    if (scale < tooLarge && fits()) {
        for (int halves = 0; halves < 6; ++halves) {
            const double middle = (scale + tooLarge) / 2;
            tryScale(middle);
            if (fits()) {
                scale = middle;
            } else {
                tooLarge = middle;
            }
        }
        tryScale(scale);
    }
    return scale_ = scale;
}

void ScreenFit::centre(const QMargins& frame) {
    const QRect free = freeArea(window_);
    if (free.isEmpty() || centring_ != Centring::OnScreen) {
        return;
    }
    const QRect outer = QRect(QPoint(0, 0), window_.size()).marginsAdded(frame);
    // The window itself is placed, inside the frame: the frame's own place
    // means the window's to a window system that has not framed it yet. (A
    // move gives the frame's place where Qt knows a frame.)
    const QPoint inside = centredIn(free, outer) + QPoint(frame.left(), frame.top());
    window_.move(inside - (window_.geometry().topLeft() - window_.pos()));
}

void ScreenFit::lookForFrame() {
    // Asked of the window system each time: the widget keeps the first frame
    // it read (one still being built) until the window moves or resizes,
    // which a window that stays put as it is framed never does.
    const QWindow* handle = window_.windowHandle();
    if (handle == nullptr) {
        return;
    }
    const QMargins frame = handle->frameMargins();
    if (!holdsWindow(frame) || frame == frameSeen_) {
        return;
    }
    // A frame told while the window manager still builds it may hold the
    // window and yet not be the last: a later one, told while the poll
    // runs, centres the window again.
    const bool first = frameSeen_.isNull();
    frameSeen_ = frame;
    // Fitted with a frame of another size: the window may not fit, or could
    // be larger.
    const QSize outerSize = window_.size().grownBy(frame);
    const QRect free = freeArea(window_);
    const bool fits = free.isEmpty() ||
                      (outerSize.width() <= free.width() && outerSize.height() <= free.height());
    // (A message box sizes itself as it shows: it keeps the fonts it was
    // fitted with.)
    if (first && centring_ == Centring::OnScreen && frame != fittedWith_ && (!fits || scale_ < 1)) {
        fitWith(frame);
    }
    centre(frame);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Show:
        if (!shown_) {
            shown_ = true;
            centre(frameAround(window_));
            // The window system tells the frame with a move, a resize or a
            // paint of the window, or, where the window stays put as it is
            // framed, with none of them: it is looked for until it is known.
            polls_ = 0;
            poll_.start();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
        // Only while the frame is being looked for (or none was told yet):
        // a frame changed later (a theme, the user's own undecorating) moves
        // no window the user may have placed.
        if (shown_ && (poll_.isActive() || frameSeen_.isNull())) {
            lookForFrame();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void prepareMessageBox(QWidget& box) {
    holdColours(&box);
    // Qt's own title bar gives the box a maximise button on Wayland, and the
    // compositor's keys act on it as well. Minimising stays: undone by mapping
    // the box again, it would end the box's loop without an answer.
    new FixedWindowStates(box, FixedWindowStates::Minimising::Allowed);
    (new ScreenFit(
         box, [&box] { box.adjustSize(); }, ScreenFit::Centring::Left))
        ->fit();
}

TwipLayout::TwipLayout(QWidget& window, int widthTwips, int heightTwips)
    : QObject(&window), window_(window), widthTwips_(widthTwips), heightTwips_(heightTwips),
      pixelsPerTwip_(pixelsPerTwipAt(window.logicalDpiX(), pointsOf(window.font()))) {}

int TwipLayout::px(int twips) const {
    return static_cast<int>(std::nearbyint(twips * pixelsPerTwip_));
}

QRect TwipLayout::rect(int left, int top, int width, int height) const {
    return QRect(px(left), px(top), px(width), px(height));
}

void TwipLayout::place(QWidget* control, int left, int top, int width, int height) {
    places_.push_back({control, QRect(left, top, width, height)});
    control->setGeometry(rect(left, top, width, height));
}

const TwipLayout::Place* TwipLayout::placeOf(const QWidget* control) const {
    const auto at = std::find_if(places_.begin(), places_.end(),
                                 [control](const Place& p) { return p.control == control; });
    return at == places_.end() ? nullptr : &*at;
}

void TwipLayout::need(double pixels, int twips) {
    if (twips > 0) {
        needed_ = std::max(needed_, pixels / twips);
    }
}

void TwipLayout::needWhole(const QPushButton* button) {
    needs_.push_back([this, button] {
        const Place* place = placeOf(button);
        if (place == nullptr) {
            return;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics metrics(button->font());
        const int width = metrics.size(Qt::TextShowMnemonic, button->text()).width();
        // The frame around the contents keeps its pixels however large the twip.
        need(width + button->width() - contents.width(), place->twips.width());
        need(inkHeight(metrics, button->text()) + button->height() - contents.height(),
             place->twips.height());
    });
}

void TwipLayout::needWhole(const QLabel* label, int roomTwips) {
    needWholeText(label, label->text(), roomTwips);
}

void TwipLayout::needWholeText(const QLabel* label, const QString& text, int roomTwips) {
    needs_.push_back([this, label, text, roomTwips] {
        const Place* place = placeOf(label);
        if (place == nullptr) {
            return;
        }
        const QFontMetrics metrics(label->font());
        need(metrics.horizontalAdvance(text) + 1, roomTwips > 0 ? roomTwips : place->twips.width());
        need(inkHeight(metrics, text), place->twips.height());
    });
}

void TwipLayout::needWhole(const QComboBox* list, const QStringList& items) {
    needs_.push_back([this, list, items] {
        const Place* place = placeOf(list);
        if (place == nullptr) {
            return;
        }
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        const QFontMetrics metrics(list->font());
        int widest = 0;
        int tallest = 0;
        for (const QString& item : items) {
            widest = std::max(widest, metrics.horizontalAdvance(item));
            tallest = std::max(tallest, inkHeight(metrics, item));
        }
        // A text field keeps a margin of two pixels on each side of its text,
        // and one above and below.
        need(widest + 4 + 1 + list->width() - field.width(), place->twips.width());
        need(tallest + list->height() - field.height(), place->twips.height());
    });
}

void TwipLayout::needWhole(const QCheckBox* box, int roomTwips) {
    needs_.push_back([this, box, roomTwips] {
        const Place* place = placeOf(box);
        if (place == nullptr) {
            return;
        }
        need(box->sizeHint().width(), roomTwips > 0 ? roomTwips : place->twips.width());
        const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box);
        need(std::max(indicator, inkHeight(QFontMetrics(box->font()), box->text())),
             place->twips.height());
    });
}

void TwipLayout::layOut() {
    needed_ = 0;
    for (const auto& measure : needs_) {
        measure();
    }
    // As large as the window's font asks for, and larger where a text needs it.
    pixelsPerTwip_ =
        std::max(pixelsPerTwipAt(window_.logicalDpiX(), pointsOf(window_.font())), needed_);
    for (const Place& p : places_) {
        if (!p.control.isNull()) {
            p.control->setGeometry(
                rect(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()));
        }
    }
    window_.setFixedSize(px(widthTwips_), px(heightTwips_));
    if (after_) {
        after_();
    }
}

void TwipLayout::fit() {
    (new ScreenFit(window_, [this] { layOut(); }))->fit();
}

} // namespace korimaru
