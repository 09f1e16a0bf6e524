#include "app/WindowLook.h"

#include "app/startup/qt/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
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

// The desktop's font in points (a platform may give it in pixels).
double desktopFontPoints() {
    const QFont font = QApplication::font();
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return points > 0 ? points : DesignFontPoints;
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

TwipLayout::TwipLayout(const QWidget& window)
    : pixelsPerTwip_(pixelsPerTwipAt(window.logicalDpiX(), desktopFontPoints())) {}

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
}

void TwipLayout::needWhole(const QLabel* label, int roomTwips) {
    needWholeText(label, label->text(), roomTwips);
}

void TwipLayout::needWholeText(const QLabel* label, const QString& text, int roomTwips) {
    const Place* place = placeOf(label);
    if (place == nullptr) {
        return;
    }
    const QFontMetrics metrics(label->font());
    need(metrics.horizontalAdvance(text) + 1, roomTwips > 0 ? roomTwips : place->twips.width());
    need(inkHeight(metrics, text), place->twips.height());
}

void TwipLayout::needWhole(const QComboBox* list, const QStringList& items) {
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
    // A text field keeps a margin of two pixels on each side of its text, and
    // one above and below.
    need(widest + 4 + 1 + list->width() - field.width(), place->twips.width());
    need(tallest + list->height() - field.height(), place->twips.height());
}

void TwipLayout::needWhole(const QCheckBox* box, int roomTwips) {
    const Place* place = placeOf(box);
    if (place == nullptr) {
        return;
    }
    need(box->sizeHint().width(), roomTwips > 0 ? roomTwips : place->twips.width());
    const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box);
    need(std::max(indicator, inkHeight(QFontMetrics(box->font()), box->text())),
         place->twips.height());
}

bool TwipLayout::fit() {
    if (needed_ <= pixelsPerTwip_) {
        return false;
    }
    pixelsPerTwip_ = needed_;
    for (const Place& p : places_) {
        if (!p.control.isNull()) {
            p.control->setGeometry(
                rect(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()));
        }
    }
    return true;
}

} // namespace korimaru
