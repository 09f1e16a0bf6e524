// Every window as people with other desktops see it: with a font from 8 to
// 20 pt, a dark palette, a style that draws buttons in colours of its own, a
// high-contrast style (and, run again by ctest, at scale factors 1.5 and 2),
// every text of every window and box shows whole at the desktop's size, the
// windows keep their proportions, and every caption is drawn in the window's
// own colours, or readable against its background where the window fixes
// none: measured on the rendered image.

#include "app/ContextMenu.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/WindowLook.h"
#include "app/startup/qt/NoticeWindow.h"
#include "app/startup/qt/WaitWindow.h"
#include "runtime/Session.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <cmath>
#include <functional>

using namespace korimaru;

namespace {

// A style that draws buttons and lists dark whatever their palette says, as
// some desktop styles do (Adwaita-Dark among them).
class OwnColoursStyle : public QProxyStyle {
public:
    OwnColoursStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelButtonCommand || element == PE_PanelButtonBevel) {
            painter->fillRect(option->rect, QColor(0x35, 0x35, 0x35));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (control == CC_ComboBox) {
            painter->fillRect(option->rect, QColor(0x38, 0x38, 0x38));
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), text(0xee, 0xee, 0xee), base(0x2a, 0x2a, 0x2a);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    return p;
}

// The desktop a row stands for: its style, palette and font, for one scope.
class Desktop {
public:
    Desktop(const QString& look, qreal points) : font_(QApplication::font()) {
        if (look == QLatin1String("own colours")) {
            QApplication::setStyle(new OwnColoursStyle);
            QApplication::setPalette(darkPalette());
        } else if (look == QLatin1String("dark palette")) {
            QApplication::setStyle(QStringLiteral("Fusion"));
            QApplication::setPalette(darkPalette());
        } else {
            QApplication::setStyle(look);
            QApplication::setPalette(QApplication::style()->standardPalette());
        }
        QFont f = font_;
        f.setPointSizeF(points);
        QApplication::setFont(f);
    }
    ~Desktop() {
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(QApplication::style()->standardPalette());
        QApplication::setFont(font_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

private:
    QFont font_;
};

// The looks every test runs under; a style that is not installed is left out
// (the scripts install Adwaita's).
QStringList looks() {
    QStringList all{QStringLiteral("Fusion"), QStringLiteral("dark palette"),
                    QStringLiteral("own colours")};
    for (const QString& style :
         {QStringLiteral("Adwaita-Dark"), QStringLiteral("Adwaita-HighContrastInverse")}) {
        if (QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
            all << style;
        }
    }
    return all;
}

double luminance(const QColor& c) {
    const auto linear = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a piece of a rendered window shows: its background (the commonest
// colour) and its text (the colour that stands out most against it).
struct Ink {
    QColor face;
    QColor text;
    double ratio = 1;
};

Ink inkOf(const QImage& image) {
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000u];
        }
    }
    Ink ink;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ink.face = QColor(it.key());
        }
    }
    ink.text = ink.face;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double r = contrast(QColor(it.key()), ink.face);
        if (r > ink.ratio) {
            ink.ratio = r;
            ink.text = QColor(it.key());
        }
    }
    return ink;
}

// The pixels of `control` as its window draws it (a transparent label shows
// its panel's colour behind its text), without the control's outer frame.
QImage rendered(QWidget* control) {
    QWidget* window = control->window();
    const QImage whole = window->grab().toImage();
    const qreal ratio = whole.devicePixelRatio();
    const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    const QRect inner = r.adjusted(3, 3, -3, -3);
    return whole.copy(QRect((inner.topLeft() * ratio), (inner.size() * ratio)));
}

// The pixels of the part `part` (in `control`'s own coordinates) as its
// window draws it.
QImage renderedPart(QWidget* control, const QRect& part) {
    QWidget* window = control->window();
    const QImage whole = window->grab().toImage();
    const qreal ratio = whole.devicePixelRatio();
    const QRect r(control->mapTo(window, part.topLeft()), part.size());
    return whole.copy(QRect(r.topLeft() * ratio, r.size() * ratio));
}

QString describe(const QColor& c) {
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

bool near(const QColor& a, const QColor& b, int by = 24) {
    return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by &&
           std::abs(a.blue() - b.blue()) <= by;
}

// The share of the desktop's font a window's font has: 1 unless the window
// had to shrink to fit its screen.
qreal fontScale(const QWidget& window) {
    return QFontInfo(window.font()).pointSizeF() / QFontInfo(QApplication::font()).pointSizeF();
}

// Why a control's text does not show whole, or an empty text. No font is
// smaller than the desktop's, or, in a window shrunk to fit its screen, than
// the window's.
QString misfit(const QWidget* w) {
    const QString name = w->objectName().isEmpty()
                             ? QString::fromLatin1(w->metaObject()->className())
                             : w->objectName();
    const qreal desktop =
        QFontInfo(QApplication::font()).pointSizeF() * std::min(1.0, fontScale(*w->window()));
    if (QFontInfo(w->font()).pointSizeF() < desktop - 0.01) {
        return QStringLiteral("%1: font %2 pt below the desktop's %3 pt")
            .arg(name)
            .arg(QFontInfo(w->font()).pointSizeF())
            .arg(desktop);
    }
    const QFontMetrics m(w->font());
    QString text;
    QRect room;
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        text = b->text();
        const int width = m.size(Qt::TextShowMnemonic, text).width();
        if (width > room.width()) {
            return QStringLiteral("%1: %2 px wide in %3").arg(name).arg(width).arg(room.width());
        }
    } else if (const auto* c = qobject_cast<const QCheckBox*>(w)) {
        text = c->text();
        room = c->rect();
        if (c->sizeHint().width() > room.width()) {
            return QStringLiteral("%1: %2 px wide in %3")
                .arg(name)
                .arg(c->sizeHint().width())
                .arg(room.width());
        }
    } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
        text = l->text();
        room = l->contentsRect();
        const int width = l->wordWrap() ? 0 : m.horizontalAdvance(text);
        if (width > room.width()) {
            return QStringLiteral("%1: 「%2」 %3 px wide in %4")
                .arg(name, text)
                .arg(width)
                .arg(room.width());
        }
        if (l->wordWrap() && l->heightForWidth(room.width()) > room.height()) {
            return QStringLiteral("%1: 「%2」 %3 px high in %4")
                .arg(name, text)
                .arg(l->heightForWidth(room.width()))
                .arg(room.height());
        }
    }
    if (!text.isEmpty() && m.tightBoundingRect(text).height() > room.height()) {
        return QStringLiteral("%1: 「%2」 %3 px high in %4")
            .arg(name, text)
            .arg(m.tightBoundingRect(text).height())
            .arg(room.height());
    }
    // A control must lie inside its parent, or part of it is cut.
    if (!w->isWindow() && !w->parentWidget()->rect().contains(w->geometry())) {
        return QStringLiteral("%1: outside its parent").arg(name);
    }
    return {};
}

QStringList misfits(QWidget* window) {
    QStringList found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window)) {
            const QString why = misfit(w);
            if (!why.isEmpty()) {
                found << why;
            }
        }
    }
    return found;
}

// Every text of the strength list fits its field.
QStringList listMisfits(QComboBox* list) {
    QStringList found;
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    const QFontMetrics m(list->font());
    for (int i = 0; i < list->count(); ++i) {
        // The text field keeps two pixels each side of its text.
        const int width = m.horizontalAdvance(list->itemText(i)) + 4;
        if (width > field.width() ||
            m.tightBoundingRect(list->itemText(i)).height() > field.height()) {
            found << QStringLiteral("%1: %2 px in %3")
                         .arg(list->itemText(i))
                         .arg(width)
                         .arg(field.width());
        }
    }
    return found;
}

// Every item of the context menu shows its caption whole: the ink of each
// caption is nearly as wide as the caption (a caption cut short with "…"
// loses a quarter of it).
QStringList menuMisfits(Session& session, MainWindow& w) {
    w.show();
    session.MenuTarget = 1;
    w.inputBox()->setPlainText(QStringLiteral("テキスト"));
    ContextMenu* menu = w.contextMenu();
    menu->openAt(w.mapToGlobal(QPoint(20, 20)));
    QStringList found;
    if (!QTest::qWaitForWindowExposed(menu)) {
        return {QStringLiteral("the menu did not open")};
    }
    const QImage image = menu->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    for (QAction* item : menu->actions()) {
        const QRect r = menu->actionGeometry(item);
        const QImage row = image.copy(QRect(r.topLeft() * ratio, r.size() * ratio));
        const QColor face = inkOf(row).face;
        int left = row.width(), right = -1;
        for (int y = 0; y < row.height(); ++y) {
            for (int x = 0; x < row.width(); ++x) {
                if (contrast(QColor(row.pixel(x, y)), face) > 1.5) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        const double ink = (right - left + 1) / ratio;
        const int caption = menu->fontMetrics().size(Qt::TextShowMnemonic, item->text()).width();
        if (ink < 0.9 * caption) {
            found << QStringLiteral("%1: %2 px of ink for %3")
                         .arg(item->text())
                         .arg(ink)
                         .arg(caption);
        }
    }
    menu->hide();
    return found;
}

// Why the window, frame and all, is not wholly on its screen's free area,
// or, shrunk to fit it, smaller than it need be (it takes the whole width
// or height but for what whole pixels leave over).
QStringList offScreen(const QWidget& w) {
    const QRect free = w.screen()->availableGeometry();
    const QMargins frame = frameAround(w);
    const QRect outer =
        w.isVisible() ? w.frameGeometry() : QRect(free.topLeft(), w.size().grownBy(frame));
    QStringList found;
    if (!free.contains(outer)) {
        found << QStringLiteral("%1 at %2, %3, %4 × %5: not on the screen's %6 × %7")
                     .arg(w.objectName())
                     .arg(outer.x())
                     .arg(outer.y())
                     .arg(outer.width())
                     .arg(outer.height())
                     .arg(free.width())
                     .arg(free.height());
    }
    if (fontScale(w) < 0.99 && outer.width() < 0.9 * free.width() &&
        outer.height() < 0.9 * free.height()) {
        found << QStringLiteral("%1: shrunk to %2 × %3 on the screen's %4 × %5")
                     .arg(w.objectName())
                     .arg(outer.width())
                     .arg(outer.height())
                     .arg(free.width())
                     .arg(free.height());
    }
    return found;
}

// Runs `inspect` on the next message box once it is up, then closes it.
void whenBoxOpens(std::function<void(QMessageBox*)> inspect) {
    QTimer::singleShot(0, [inspect] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        inspect(box);
        box->done(QMessageBox::Ok);
    });
}

// The window's height is its width's share of the twips, give or take the
// rounding of each to whole pixels.
bool keepsProportions(const QWidget& w, int widthTwips, int heightTwips) {
    const double height = double(w.width()) * heightTwips / widthTwips;
    if (std::abs(height - w.height()) > 1.0 + double(heightTwips) / widthTwips) {
        qWarning("%dx%d for %d x %d twips", w.width(), w.height(), widthTwips, heightTwips);
        return false;
    }
    return true;
}

void addRows() {
    QTest::addColumn<QString>("look");
    QTest::addColumn<qreal>("points");
    for (const QString& look : looks()) {
        for (qreal points : {8.0, 12.0, 16.0, 20.0}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 pt").arg(look).arg(points)))
                << look << points;
        }
    }
}

constexpr const char16_t* ReadyStatus = u"上部テキストに文字を入力して下さい。";

} // namespace

class WindowLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The font the windows were drawn for, as a desktop sets it.
        QFont f(QStringLiteral("Noto Sans CJK JP"));
        f.setPointSizeF(9);
        QApplication::setFont(f);
    }

    void mainWindowShowsEveryTextWhole_data() { addRows(); }
    void mainWindowShowsEveryTextWhole() {
        QFETCH(QString, look);
        QFETCH(qreal, points);
        const Desktop desktop(look, points);
        Session session;
        MainWindow w(session);
        w.fillStrengthList();
        // As the user sees it: shown, its text boxes' insides laid out.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList found;
        for (const char16_t* status :
             {ReadyStatus, u"中止、エラー、鍵相違または終了。", u"クリップボードにコピー完了",
              u"復号化文字もしくは鍵コードのいずれかが違います。"}) {
            w.statusLine()->setText(QString::fromUtf16(status));
            found << misfits(&w);
        }
        found << listMisfits(w.strengthList());
        found << menuMisfits(session, w);
        // The window stands wholly on its screen, title bar and all, once the
        // window system has told its frame.
        QTRY_VERIFY2(offScreen(w).isEmpty(), qPrintable(offScreen(w).join(QStringLiteral("; "))));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
        // The window keeps its proportions (8,904 × 7,008 twips), and grows
        // with the desktop's font.
        QVERIFY(keepsProportions(w, 8904, 7008));
        // It grows with the desktop's font (as far as the screen holds it),
        // and not much further whatever the style (the grid was drawn for a
        // narrower font than the desktop's).
        const double designWidth = 8904 * points * std::min(1.0, fontScale(w)) / 9 / 15;
        QVERIFY2((w.width() >= designWidth - 1 || fontScale(w) < 0.999) &&
                     w.width() <= designWidth * 1.2,
                 qPrintable(QString::number(w.width())));
        QCOMPARE(w.minimumSize(), w.maximumSize());
    }

    // A desktop may give its font in pixels: the windows' fixed fonts and
    // twips grow with it as with the same font in points.
    void desktopFontInPixels() {
        const QFont before = QApplication::font();
        QFont f = before;
        f.setPixelSize(qRound(18.0 * QApplication::primaryScreen()->logicalDotsPerInch() / 72));
        QApplication::setFont(f);
        const auto restore = qScopeGuard([&before] { QApplication::setFont(before); });
        QVERIFY(std::abs(desktopPoints(9) - 18) < 0.5);
        // Too large for the screen, the window shrinks its fonts in pixels as
        // it would in points.
        f.setPixelSize(
            std::max(1, QApplication::primaryScreen()->availableGeometry().height() / 20));
        QApplication::setFont(f);
        Session session;
        MainWindow w(session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(fontScale(w) < 0.99);
        QTRY_VERIFY2(offScreen(w).isEmpty(), qPrintable(offScreen(w).join(QStringLiteral("; "))));
    }

    // Qt's stand-in screen while none is connected has no size: a window
    // there keeps the size its font asks for (on a screen of some size the
    // tests above hold).
    void screenOfNoSizeShrinksNothing() {
        if (!QApplication::primaryScreen()->availableGeometry().isEmpty()) {
            return;
        }
        Session session;
        MainWindow w(session);
        w.show();
        QVERIFY(fontScale(w) > 0.999);
        QVERIFY(w.width() >= 8904 / 15 - 1);
    }

    void startupWindowsShowEveryTextWhole_data() { addRows(); }
    void startupWindowsShowEveryTextWhole() {
        QFETCH(QString, look);
        QFETCH(qreal, points);
        const Desktop desktop(look, points);
        Session s;
        NoticeWindow notice(s, [] {});
        notice.setNotice(Text(u"お知らせ"));
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        QStringList found = misfits(&notice);
        found << offScreen(notice);
        QVERIFY(keepsProportions(notice, 10584, 6048));
        const double noticeWidth = 10584 * points * std::min(1.0, fontScale(notice)) / 9 / 15;
        // Shrunk to fit its screen, it takes the room there is (`offScreen`).
        QVERIFY(notice.width() >= noticeWidth - 1 || fontScale(notice) < 0.999);
        QVERIFY(notice.width() <= noticeWidth * 1.2);
        WaitWindow wait(s);
        for (const char16_t* status : {u"サーバーにアクセスしています…", u"データを取得しています…",
                                       u"アプリケーションデータを設定中…"}) {
            wait.setStatus(QString::fromUtf16(status));
            found << misfits(&wait);
        }
        found << offScreen(wait);
        QVERIFY(keepsProportions(wait, 6768, 1200));
        const double waitScale = std::min(1.0, fontScale(wait));
        // Shrunk to fit its screen, frames that keep their pixels take a larger
        // share of it.
        QVERIFY(wait.width() <= 6768 * points / 9 / 15 * 1.3 || waitScale < 0.999);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
        QVERIFY(wait.label1()->font().pointSizeF() >= 26.4 * points * waitScale / 9 * 0.97);
    }

    void messageBoxesShowEveryTextWhole_data() { addRows(); }
    void messageBoxesShowEveryTextWhole() {
        QFETCH(QString, look);
        QFETCH(qreal, points);
        const Desktop desktop(look, points);
        Session session;
        MainWindow w(session);
        w.show();
        QStringList found;
        bool seen = false;
        whenBoxOpens([&](QMessageBox* box) {
            seen = true;
            found << misfits(box) << offScreen(*box);
        });
        w.ui().showMessage(Text(u"PCの時間が30分以上ずれているまたはインターネットの未接続、"
                                u"タイムアウト、korimaruを終了します。"),
                           MessageIcon::Warning, MessageButtons::Ok);
        QVERIFY(seen);
        seen = false;
        whenBoxOpens([&](QMessageBox* box) {
            seen = true;
            found << misfits(box) << offScreen(*box);
        });
        w.ui().showMessage(Text(u"korimaruを終了します、よろしいですか？"), MessageIcon::Question,
                           MessageButtons::YesNoCancel);
        QVERIFY(seen);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    }

    void looks_data() {
        QTest::addColumn<QString>("look");
        for (const QString& look : looks()) {
            QTest::newRow(qPrintable(look)) << look;
        }
    }

    // The window's own colours hold under every style and palette: white
    // button faces with black captions, the list's light blue, the boxes'
    // backgrounds, the grey window and dark-grey panels, the labels' text.
    void mainWindowKeepsItsColours_data() { looks_data(); }
    void mainWindowKeepsItsColours() {
        QFETCH(QString, look);
        const Desktop desktop(look, 9);
        Session session;
        MainWindow w(session);
        w.fillStrengthList();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.inputBox()->setPlainText(QStringLiteral("暗号化する平文です"));
        w.resultBox()->setPlainText(QStringLiteral("復号化した結果です"));
        w.keyBox()->setText(QStringLiteral("himitsu123"));
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            b->setEnabled(true);
        }
        w.strengthList()->setEnabled(true);
        w.resultBox()->setEnabled(true);
        w.statusLine()->setText(QString::fromUtf16(ReadyStatus));
        QStringList wrong;
        const auto expect = [&wrong](QWidget* control, const QColor& face, const QColor& text) {
            const Ink ink = inkOf(rendered(control));
            if (!near(ink.face, face) || !near(ink.text, text, 64)) {
                wrong << QStringLiteral("%1: %2 on %3")
                             .arg(control->objectName(), describe(ink.text), describe(ink.face));
            }
        };
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            expect(b, Qt::white, Qt::black);
        }
        expect(w.strengthList(), QColor(192, 192, 255), Qt::black);
        expect(w.inputBox(), QColor(192, 255, 192), Qt::black);
        expect(w.resultBox(), QColor(255, 255, 192), Qt::black);
        expect(w.keyCaption(), QColor(64, 64, 64), QColor(255, 255, 128));
        expect(w.strengthCaption(), QColor(64, 64, 64), QColor(255, 255, 128));
        expect(w.statusCaption(), QColor(64, 64, 64), QColor(255, 255, 128));
        expect(w.statusLine(), QColor(64, 64, 64), QColor(0, 255, 255));
        expect(w.arrowLabel(), QColor(128, 128, 128), QColor(255, 192, 255));
        // The list's arrow stands out from its button, as every part of a
        // control must (3:1): it says that the list drops down.
        QStyleOptionComboBox listOption;
        listOption.initFrom(w.strengthList());
        listOption.editable = true;
        const QRect button = w.strengthList()->style()->subControlRect(
            QStyle::CC_ComboBox, &listOption, QStyle::SC_ComboBoxArrow, w.strengthList());
        // Its middle half: the arrow, without the button's edges.
        const Ink arrow = inkOf(renderedPart(
            w.strengthList(), button.adjusted(button.width() / 4, button.height() / 4,
                                              -button.width() / 4, -button.height() / 4)));
        if (arrow.ratio < 3) {
            wrong << QStringLiteral("Combo1's arrow: %1 on %2")
                         .arg(describe(arrow.text), describe(arrow.face));
        }
        const Ink key = inkOf(rendered(w.keyBox()));
        if (!near(key.face, QColor(192, 255, 255))) {
            wrong << QStringLiteral("Text3: %1").arg(describe(key.face));
        }
        // The list's pop-up is in its colours too.
        w.strengthList()->showPopup();
        QAbstractItemView* items = w.strengthList()->view();
        QVERIFY(QTest::qWaitForWindowExposed(items->window()));
        const Ink popup = inkOf(items->viewport()->grab().toImage());
        if (!near(popup.face, QColor(192, 192, 255)) || popup.ratio < 4.5) {
            wrong << QStringLiteral("Combo1's pop-up: %1 on %2")
                         .arg(describe(popup.text), describe(popup.face));
        }
        w.strengthList()->hidePopup();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // Where the windows fix no colour (the menu, the notice window, the
    // message boxes), their text is readable against its background.
    void unfixedColoursAreReadable_data() { looks_data(); }
    void unfixedColoursAreReadable() {
        QFETCH(QString, look);
        const Desktop desktop(look, 9);
        QStringList faint;
        const auto readable = [&faint](QWidget* control, const QString& what) {
            const Ink ink = inkOf(rendered(control));
            if (ink.ratio < 4.5) {
                faint << QStringLiteral("%1: %2 on %3, %4:1")
                             .arg(what, describe(ink.text), describe(ink.face))
                             .arg(ink.ratio, 0, 'f', 1);
            }
        };

        Session session;
        MainWindow w(session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        session.MenuTarget = 1;
        session.ClipboardText = Text(u"x");
        w.inputBox()->setPlainText(QStringLiteral("テキスト"));
        QTextCursor some = w.inputBox()->textCursor();
        some.setPosition(1);
        some.setPosition(3, QTextCursor::KeepAnchor);
        w.inputBox()->setTextCursor(some);
        w.contextMenu()->openAt(w.mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(w.contextMenu()));
        for (QAction* item : w.contextMenu()->actions()) {
            if (!item->isEnabled()) {
                continue; // greyed, as a disabled item should be
            }
            const QImage menu = w.contextMenu()->grab().toImage();
            const qreal ratio = menu.devicePixelRatio();
            const QRect r = w.contextMenu()->actionGeometry(item);
            const Ink ink = inkOf(menu.copy(QRect(r.topLeft() * ratio, r.size() * ratio)));
            if (ink.ratio < 4.5) {
                faint << QStringLiteral("%1: %2:1").arg(item->text()).arg(ink.ratio, 0, 'f', 1);
            }
        }
        w.contextMenu()->hide();

        Session s;
        NoticeWindow notice(s, [] {});
        notice.setNotice(Text(u"お知らせの本文"));
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        readable(notice.text1(), QStringLiteral("notice text"));
        readable(notice.check1(), QStringLiteral("notice check box"));
        readable(notice.command1(), QStringLiteral("notice button"));
        // The check box's box stands out from its inside (3:1), ticked or not.
        for (bool ticked : {false, true}) {
            notice.check1()->setChecked(ticked);
            QStyleOptionButton boxOption;
            boxOption.initFrom(notice.check1());
            const Ink box = inkOf(renderedPart(
                notice.check1(), notice.check1()->style()->subElementRect(
                                     QStyle::SE_CheckBoxIndicator, &boxOption, notice.check1())));
            if (box.ratio < 3) {
                faint << QStringLiteral("notice check box's box (%1): %2 on %3, %4:1")
                             .arg(ticked ? "ticked" : "clear", describe(box.text),
                                  describe(box.face))
                             .arg(box.ratio, 0, 'f', 1);
            }
        }

        bool seen = false;
        whenBoxOpens([&](QMessageBox* box) {
            seen = true;
            for (QAbstractButton* b : box->buttons()) {
                readable(b, b->text());
            }
            for (QLabel* l : box->findChildren<QLabel*>()) {
                if (!l->text().isEmpty()) {
                    readable(l, l->text());
                }
            }
        });
        w.ui().showMessage(Text(u"鍵コードが入力されていません。"), MessageIcon::Information,
                           MessageButtons::Ok);
        QVERIFY(seen);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(WindowLookTest)
#include "window_look_test.moc"
