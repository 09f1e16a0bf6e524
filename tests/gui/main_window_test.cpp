// The main window opens offscreen laid out on its grid, with its captions,
// colours, access keys and focus order; and QtUi talks to it as the commands
// do: boxes with CR LF line ends, the key box untrimmed, message boxes in
// Japanese titled "korimaru", and a message pump throttled to one real pump
// per 10 ms.

#include "app/ContextMenu.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/Translations.h"
#include "gui/TextPrinting.h"
#include "runtime/Session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <functional>
#include <utility>

using namespace korimaru;
using namespace std::chrono_literals;

namespace {

// Counts the posted events it receives.
class EventCounter : public QObject {
public:
    static inline const QEvent::Type Type = static_cast<QEvent::Type>(QEvent::registerEventType());
    int received = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == Type) {
            ++received;
            return true;
        }
        return QObject::event(e);
    }
};

// Commits its text into a control that loses the focus, as an input method
// does with a composition still open when the focus leaves.
class CommitOnLeaving : public QObject {
public:
    explicit CommitOnLeaving(QString text) : text_(std::move(text)) {}
    int commits = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            QInputMethodEvent commit;
            commit.setCommitString(text_);
            QCoreApplication::sendEvent(watched, &commit);
            ++commits;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString text_;
};

// What a message box looked like while it was open.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttonTexts;
    bool seen = false;
};

// Once the next modal box is up, records it and lets `close` dismiss it.
void whenBoxOpens(SeenBox& seen, std::function<void(QMessageBox*)> close) {
    QTimer::singleShot(0, [&seen, close] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return; // the test then fails on `seen`
        }
        seen.seen = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            seen.buttonTexts << b->text();
        }
        close(box);
    });
}

// How many pixels of the control, as drawn, are black or nearly so (the
// core of black text; a button's outline on a dark panel stays lighter).
int blackPixels(QWidget* control) {
    const QImage image = control->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() < 24 && c.green() < 24 && c.blue() < 24 ? 1 : 0;
        }
    }
    return n;
}

// Sets the application's font for one scope (a test stands in for a
// platform whose font is larger).
class ApplicationFont {
public:
    explicit ApplicationFont(qreal points) : saved_(QApplication::font()) {
        if (points > 0) {
            QFont f = saved_;
            f.setPointSizeF(points);
            QApplication::setFont(f);
        }
    }
    ~ApplicationFont() { QApplication::setFont(saved_); }
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

private:
    QFont saved_;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installJapaneseTranslations(*QCoreApplication::instance())); }

    void opensOffscreen() {
        Session session;
        MainWindow window(session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("korimaru"));
        QCOMPARE(window.keyBox()->echoMode(), QLineEdit::Password);
        QCOMPARE(window.keyBox()->maxLength(), 38);
        QVERIFY(window.inputBox()->isVisible());
        QVERIFY(window.resultBox()->isVisible());
        QVERIFY(window.statusLine()->isVisible());
    }

    // The window has a fixed size: it asks for minimise and close only, and
    // customises its hints, so that the platform adds nothing to them.
    void fixedWindowOffersNeitherMaximiseNorFullScreen() {
        Session session;
        MainWindow window(session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        for (const Qt::WindowFlags flags : {window.windowFlags(), window.windowHandle()->flags()}) {
            QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
            QVERIFY(flags & Qt::CustomizeWindowHint);
            QVERIFY(flags & Qt::WindowTitleHint);
            QVERIFY(flags & Qt::WindowSystemMenuHint);
            QVERIFY(flags & Qt::WindowMinimizeButtonHint);
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
            QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
            QVERIFY(!(flags & Qt::WindowFullscreenButtonHint));
        }
    }

    // A window manager that puts the window in full screen or maximises it
    // (openbox offers full screen even for a fixed window) gets it back at
    // its fixed size; minimised it stays.
    void fixedWindowLeavesStatesItNeverAskedFor_data() {
        QTest::addColumn<Qt::WindowStates>("state");
        QTest::addColumn<Qt::WindowStates>("after");
        QTest::newRow("full screen")
            << Qt::WindowStates(Qt::WindowFullScreen) << Qt::WindowStates(Qt::WindowNoState);
        QTest::newRow("maximised")
            << Qt::WindowStates(Qt::WindowMaximized) << Qt::WindowStates(Qt::WindowNoState);
        QTest::newRow("both") << (Qt::WindowMaximized | Qt::WindowFullScreen)
                              << Qt::WindowStates(Qt::WindowNoState);
        QTest::newRow("minimised")
            << Qt::WindowStates(Qt::WindowMinimized) << Qt::WindowStates(Qt::WindowMinimized);
    }

    void fixedWindowLeavesStatesItNeverAskedFor() {
        QFETCH(Qt::WindowStates, state);
        QFETCH(Qt::WindowStates, after);
        Session session;
        MainWindow window(session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect place = window.geometry();
        // As a window manager does it: on the native window, not through the
        // widget.
        window.windowHandle()->setWindowStates(state);
        QTRY_COMPARE(window.windowHandle()->windowStates(), after);
        QTRY_COMPARE(window.windowState(), after);
        QTest::qWait(50);
        QCOMPARE(window.windowHandle()->windowStates(), after);
        if (after == Qt::WindowNoState) {
            QTRY_COMPARE(window.geometry(), place);
            QCOMPARE(window.windowHandle()->geometry().size(), place.size());
        }
    }

    // A window destroyed while it still shows, with a composition open in a
    // box or in the strength list's field: the input method commits it as
    // the focus leaves on the way out, and the control reports the change,
    // which nothing of the window answers any longer.
    void destroyedWhileShownWithACompositionOpen_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("upper box") << QStringLiteral("Text1");
        QTest::newRow("lower box") << QStringLiteral("Text2");
        QTest::newRow("strength list's field") << QStringLiteral("Combo1");
    }

    void destroyedWhileShownWithACompositionOpen() {
        QFETCH(QString, control);
        Session session;
        QPointer<MainWindow> w = new MainWindow(session);
        w->fillStrengthList();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->inputBox()->setPlainText(QStringLiteral("暗号にする"));
        w->resultBox()->setEnabled(true);
        w->resultBox()->setPlainText(QStringLiteral("結果の欄"));
        w->strengthList()->setEnabled(true);
        // (The list takes the focus and the input method for its field.)
        auto* target = w->findChild<QWidget*>(control);
        QVERIFY(target != nullptr);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        CommitOnLeaving inputMethod(QStringLiteral("字"));
        target->installEventFilter(&inputMethod);
        w->statusLine()->setText(QStringLiteral("x"));
        delete w;
        QVERIFY(w.isNull());
        QCOMPARE(inputMethod.commits, 1);
    }

    // U+0000 cannot be part of a key code: neither pasting nor typing puts
    // one into the key box; everything else still goes in.
    void keyBoxRefusesNul() {
        Session session;
        MainWindow window(session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit* key = window.keyBox();
        key->setFocus();
        const QString withNul = QStringLiteral("abc") + QChar(u'\0') + QStringLiteral("defg");
        QApplication::clipboard()->setText(withNul);
        key->paste();
        QCOMPARE(key->text(), QString());
        key->insert(withNul);
        QCOMPARE(key->text(), QString());
        QApplication::clipboard()->setText(QStringLiteral("鍵コード1234"));
        key->paste();
        QCOMPARE(key->text(), QStringLiteral("鍵コード1234"));
        key->insert(QString(QChar(u'\0')));
        QCOMPARE(key->text(), QStringLiteral("鍵コード1234"));
    }

    // Every control where the grid puts it, the whole grid in proportion
    // (with this desktop's font, a little more than 15 twips to the pixel,
    // so that every caption fits), with its caption and colours.
    void layoutCaptionsAndColours() {
        Session session;
        MainWindow w(session);
        const double perTwip = w.width() / 8904.0;
        QVERIFY2(perTwip >= 1.0 / 15 && perTwip < 1.2 / 15, qPrintable(QString::number(perTwip)));
        QVERIFY(std::abs(7008 * perTwip - w.height()) <= 1);
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.palette().color(QPalette::Window), QColor(128, 128, 128));

        struct Place {
            QWidget* widget;
            QRect twips;
        };
        const Place places[] = {
            {w.inputBox(), QRect(120, 120, 8655, 2415)},
            {w.stopButton(), QRect(840, 2520, 1215, 375)},
            {w.encryptButton(), QRect(2160, 2520, 1215, 375)},
            {w.arrowLabel(), QRect(3600, 2640, 975, 255)},
            {w.decryptButton(), QRect(4680, 2520, 1215, 375)},
            {w.copyInputButton(), QRect(6120, 2520, 1455, 375)},
            {w.resetInputButton(), QRect(7560, 2520, 1215, 375)},
            {w.resultBox(), QRect(120, 3000, 8655, 2295)},
            {w.copyResultButton(), QRect(6120, 5280, 1455, 375)},
            {w.resetResultButton(), QRect(7560, 5280, 1215, 375)},
            {w.keyPanel(), QRect(120, 5760, 8655, 495)},
            {w.keyBox(), QRect(960, 112, 6615, 270)},
            {w.resetKeyButton(), QRect(7560, 120, 975, 255)},
            {w.strengthPanel(), QRect(120, 6360, 3375, 495)},
            {w.strengthList(), QRect(1440, 90, 1575, 315)},
            {w.statusPanel(), QRect(3600, 6360, 5175, 495)},
            {w.statusLine(), QRect(1200, 120, 3855, 255)},
        };
        for (const Place& p : places) {
            const QRect g = p.widget->geometry();
            const QRect t = p.twips;
            const auto near = [perTwip](int pixels, int twips) {
                return std::abs(pixels - twips * perTwip) <= 1;
            };
            QVERIFY2(near(g.x(), t.x()) && near(g.y(), t.y()) && near(g.width(), t.width()) &&
                         near(g.height(), t.height()),
                     qPrintable(p.widget->objectName()));
        }
        // The captions keep their aligned edge and show whole.
        QVERIFY(std::abs(w.keyCaption()->geometry().right() + 1 - 855 * perTwip) <= 1);
        QVERIFY(std::abs(w.strengthCaption()->x() - 120 * perTwip) <= 1);
        QVERIFY(std::abs(w.statusCaption()->x() - 120 * perTwip) <= 1);
        for (const QLabel* l : {w.keyCaption(), w.strengthCaption(), w.statusCaption()}) {
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(),
                     qPrintable(l->text()));
            QVERIFY(l->geometry().bottom() < l->parentWidget()->height());
        }
        QVERIFY(w.keyCaption()->geometry().right() < w.keyBox()->x());
        QVERIFY(w.strengthCaption()->geometry().right() < w.strengthList()->x());
        QVERIFY(w.statusCaption()->geometry().right() < w.statusLine()->x());
        QCOMPARE(w.keyBox()->parentWidget(), w.keyPanel());
        QCOMPARE(w.strengthList()->parentWidget(), w.strengthPanel());
        QCOMPARE(w.statusLine()->parentWidget(), w.statusPanel());

        const std::pair<QPushButton*, QString> captions[] = {
            {w.stopButton(), QStringLiteral("中止(&E)")},
            {w.encryptButton(), QStringLiteral("暗号化(&D)")},
            {w.decryptButton(), QStringLiteral("復号化(&C)")},
            {w.copyInputButton(), QStringLiteral("すべてコピー(&B)")},
            {w.resetInputButton(), QStringLiteral("リセット(&A)")},
            {w.copyResultButton(), QStringLiteral("すべてコピー(&G)")},
            {w.resetResultButton(), QStringLiteral("リセット(&F)")},
            {w.resetKeyButton(), QStringLiteral("リセット(&I)")},
        };
        for (const auto& [button, caption] : captions) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->palette().color(QPalette::Button), QColor(255, 255, 255));
        }
        QCOMPARE(w.keyCaption()->text(), QStringLiteral("鍵コード："));
        QVERIFY(w.keyCaption()->alignment() & Qt::AlignRight);
        QCOMPARE(w.arrowLabel()->text(), QStringLiteral("↓　↓　↓"));
        QVERIFY(w.arrowLabel()->font().bold());
        QCOMPARE(w.arrowLabel()->palette().color(QPalette::WindowText), QColor(255, 192, 255));
        QCOMPARE(w.keyCaption()->palette().color(QPalette::WindowText), QColor(255, 255, 128));
        QCOMPARE(w.statusLine()->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        QCOMPARE(w.inputBox()->palette().color(QPalette::Base), QColor(192, 255, 192));
        QCOMPARE(w.resultBox()->palette().color(QPalette::Base), QColor(255, 255, 192));
        QCOMPARE(w.keyBox()->palette().color(QPalette::Base), QColor(192, 255, 255));
        QCOMPARE(w.strengthList()->palette().color(QPalette::Base), QColor(192, 192, 255));
        QCOMPARE(w.strengthPanel()->palette().color(QPalette::Window), QColor(64, 64, 64));
        QVERIFY(w.strengthList()->isEditable());
    }

    // The controls carry their form names, by which the window's parts are
    // known outside the code (and found by tests).
    void controlsCarryTheirFormNames() {
        Session session;
        MainWindow w(session);
        QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
        const std::pair<QWidget*, const char*> named[] = {
            {w.inputBox(), "Text1"},
            {w.resultBox(), "Text2"},
            {w.keyBox(), "Text3"},
            {w.strengthList(), "Combo1"},
            {w.encryptButton(), "Command1"},
            {w.decryptButton(), "Command2"},
            {w.copyResultButton(), "Command4"},
            {w.stopButton(), "Command5"},
            {w.resetInputButton(), "Command6"},
            {w.resetResultButton(), "Command7"},
            {w.copyInputButton(), "Command8"},
            {w.resetKeyButton(), "Command9"},
            {w.strengthPanel(), "Frame2"},
            {w.keyPanel(), "Frame3"},
            {w.statusPanel(), "Frame4"},
            {w.keyCaption(), "Label1"},
            {w.strengthCaption(), "Label2"},
            {w.statusLine(), "Label3"},
            {w.arrowLabel(), "Label4"},
            {w.statusCaption(), "Label6"},
        };
        for (const auto& [widget, name] : named) {
            QCOMPARE(w.findChild<QWidget*>(QLatin1String(name)), widget);
        }
        QCOMPARE(w.contextMenu()->objectName(), QStringLiteral("mnuMenu"));
    }

    // A disabled button shows greyed text, as the platform draws a disabled
    // button; enabled, its text is black on the white face.
    void disabledButtonsShowGreyedText() {
        Session session;
        MainWindow w(session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            b->setEnabled(false);
            const QPalette platform = QApplication::palette(b);
            QCOMPARE(b->palette().color(QPalette::Disabled, QPalette::ButtonText),
                     platform.color(QPalette::Disabled, QPalette::ButtonText));
            QVERIFY2(blackPixels(b) == 0, qPrintable(b->objectName()));
            b->setEnabled(true);
            QCOMPARE(b->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
            QVERIFY2(blackPixels(b) > 0, qPrintable(b->objectName()));
            QCOMPARE(b->palette().color(QPalette::Disabled, QPalette::Button),
                     QColor(255, 255, 255));
        }
    }

    // Alt with the access key of a disabled button (every button is disabled
    // as the window is built) does nothing: the box that has the focus does
    // not get the letter, and the list's text does not change.
    void accessKeysOfDisabledButtonsDoNothing() {
        Session session;
        MainWindow w(session);
        w.fillStrengthList();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.resultBox()->setEnabled(true);
        w.strengthList()->setEnabled(true);
        const Qt::Key keys[] = {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D,
                                Qt::Key_E, Qt::Key_F, Qt::Key_G, Qt::Key_I};
        for (QWidget* box : std::initializer_list<QWidget*>{w.inputBox(), w.resultBox(), w.keyBox(),
                                                            w.strengthList()}) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            w.statusLine()->setText(QStringLiteral("x"));
            for (Qt::Key key : keys) {
                QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
                QTest::keyClick(QApplication::focusWidget(), key,
                                Qt::AltModifier | Qt::ShiftModifier);
            }
            QVERIFY2(w.inputBox()->toPlainText().isEmpty(), qPrintable(box->objectName()));
            QVERIFY2(w.resultBox()->toPlainText().isEmpty(), qPrintable(box->objectName()));
            QVERIFY2(w.keyBox()->text().isEmpty(), qPrintable(box->objectName()));
            QCOMPARE(w.strengthList()->currentText(), QStringLiteral("暗号強度1"));
            if (box == w.strengthList()) {
                QCOMPARE(w.statusLine()->text(), QStringLiteral("x"));
            }
        }
        // An enabled button still answers its key.
        w.resetKeyButton()->setEnabled(true);
        w.keyBox()->setText(QStringLiteral("鍵"));
        w.inputBox()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(w.keyBox()->text().isEmpty()); // the button's click is animated
        QVERIFY(w.inputBox()->toPlainText().isEmpty());
    }

    // Every button's caption fits between the button's edges, with this
    // platform's font and with larger ones.
    void buttonCaptionsFit_data() {
        QTest::addColumn<qreal>("points");
        QTest::newRow("platform font") << qreal(0);
        QTest::newRow("10 pt") << qreal(10);
        QTest::newRow("12 pt") << qreal(12);
    }

    void buttonCaptionsFit() {
        QFETCH(qreal, points);
        const ApplicationFont font(points);
        Session session;
        MainWindow w(session);
        QStringList misfits;
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            const QRect contents =
                b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            const int needed = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
            if (needed > contents.width()) {
                misfits << QStringLiteral("%1: %2 px in %3")
                               .arg(b->text())
                               .arg(needed)
                               .arg(contents.width());
            }
        }
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral("; "))));
    }

    void focusOrderFollowsTheGrid() {
        Session session;
        MainWindow w(session);
        const QWidget* order[] = {w.inputBox(),      w.resetInputButton(),  w.copyInputButton(),
                                  w.decryptButton(), w.encryptButton(),     w.stopButton(),
                                  w.resultBox(),     w.resetResultButton(), w.copyResultButton(),
                                  w.keyBox(),        w.resetKeyButton(),    w.strengthList()};
        // The chain also runs through the parts of compound controls (a box's
        // viewport, the list's text field); the controls keep their order.
        QList<const QWidget*> seen;
        const QWidget* at = w.inputBox();
        for (int step = 0; step < 100 && seen.size() < int(std::size(order)); ++step) {
            if (std::find(std::begin(order), std::end(order), at) != std::end(order) &&
                !seen.contains(at)) {
                seen << at;
            }
            at = at->nextInFocusChain();
        }
        QCOMPARE(seen, QList<const QWidget*>(std::begin(order), std::end(order)));

        // The keyboard walks that order with Tab, out of the text boxes too,
        // and round to the upper box again.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const QWidget* c : order) {
            const_cast<QWidget*>(c)->setEnabled(true);
        }
        w.inputBox()->setFocus();
        QTRY_VERIFY(w.inputBox()->hasFocus());
        QList<const QWidget*> tabbed{w.inputBox()};
        for (std::size_t step = 0; step < std::size(order); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QWidget* now = QApplication::focusWidget();
            tabbed << (now->parentWidget() == w.strengthList() ? w.strengthList() : now);
        }
        QList<const QWidget*> expected(std::begin(order), std::end(order));
        expected << w.inputBox();
        QCOMPARE(tabbed, expected);
        QVERIFY(w.inputBox()->toPlainText().isEmpty());
        QVERIFY(w.resultBox()->toPlainText().isEmpty());
    }

    void boxesRoundTripWithCrLf() {
        Session session;
        MainWindow window(session);
        QtUi ui(window);
        const Text text = u"一行目\r\n二行目\r\n\r\n末尾\u00a0ｶﾅ";
        ui.setBoxText(TextBox::Upper, text);
        ui.setBoxText(TextBox::Lower, u"下\r\n");
        QCOMPARE(ui.boxText(TextBox::Upper), text);
        QCOMPARE(ui.boxText(TextBox::Lower), Text(u"下\r\n"));
        // The widget itself holds line breaks, one per CR LF.
        QCOMPARE(window.inputBox()->blockCount(), 4);
        QCOMPARE(window.resultBox()->toPlainText(), QStringLiteral("下\n"));

        // A lone CR or LF is a line break in the box and reads back as CR LF.
        ui.setBoxText(TextBox::Upper, u"a\rb\nc");
        QCOMPARE(ui.boxText(TextBox::Upper), Text(u"a\r\nb\r\nc"));

        ui.setBoxText(TextBox::Upper, u"");
        QCOMPARE(ui.boxText(TextBox::Upper), Text());
    }

    void typedLineBreaksReadAsCrLf() {
        Session session;
        MainWindow window(session);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtUi ui(window);
        window.inputBox()->setFocus();
        QTest::keyClicks(window.inputBox(), QStringLiteral("ab"));
        QTest::keyClick(window.inputBox(), Qt::Key_Return);
        QTest::keyClicks(window.inputBox(), QStringLiteral("c"));
        QTest::keyClick(window.inputBox(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(window.inputBox(), QStringLiteral("d"));
        QCOMPARE(ui.boxText(TextBox::Upper), Text(u"ab\r\nc\r\nd"));
    }

    void keyStatusStrengthAndClipboard() {
        Session session;
        MainWindow window(session);
        QtUi ui(window);
        window.keyBox()->setText(QStringLiteral("  鍵 コード  "));
        QCOMPARE(ui.keyCodeText(), Text(u"  鍵 コード  "));

        ui.setStatus(u"実行中…");
        QCOMPARE(ui.status(), Text(u"実行中…"));
        QCOMPARE(window.statusLine()->text(), QStringLiteral("実行中…"));
        ui.setStatus(u"");
        QCOMPARE(ui.status(), Text());

        window.strengthList()->addItems({QStringLiteral("暗号強度1"), QStringLiteral("暗号強度3")});
        window.strengthList()->setCurrentIndex(1);
        QCOMPARE(ui.strengthText(), Text(u"暗号強度3"));

        QVERIFY(ui.clearClipboard());
        QCOMPARE(ui.clipboardText(), Text());
        QVERIFY(ui.setClipboardText(u" 暗号\r\n文 "));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" 暗号\n文 "));
        QCOMPARE(ui.clipboardText(), Text(u" 暗号\r\n文 "));
        QVERIFY(ui.clearClipboard());
        QCOMPARE(ui.clipboardText(), Text());
    }

    void questionIsJapaneseAndAnswersTheButton() {
        Session session;
        MainWindow window(session);
        QtUi ui(window);
        SeenBox seen;
        whenBoxOpens(seen, [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
        const MessageAnswer answer =
            ui.showMessage(u"korimaruを終了します、よろしいですか？", MessageIcon::Question,
                           MessageButtons::YesNoCancel);
        QVERIFY(seen.seen);
        QCOMPARE(answer, MessageAnswer::No);
        QCOMPARE(seen.title, QStringLiteral("korimaru"));
        QCOMPARE(seen.text, QStringLiteral("korimaruを終了します、よろしいですか？"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.buttonTexts.size(), 3);
        QVERIFY2(seen.buttonTexts.join(u' ').contains(QStringLiteral("はい")),
                 qPrintable(seen.buttonTexts.join(u' ')));
        QVERIFY2(seen.buttonTexts.join(u' ').contains(QStringLiteral("いいえ")),
                 qPrintable(seen.buttonTexts.join(u' ')));
    }

    // A message box's focused button is pressed by Enter, as by Space.
    void enterPressesTheFocusedButtonOfABox() {
        Session session;
        MainWindow window(session);
        QtUi ui(window);
        SeenBox seen;
        whenBoxOpens(seen, [](QMessageBox* box) {
            box->button(QMessageBox::No)->setFocus();
            QTest::keyClick(box->button(QMessageBox::No), Qt::Key_Return);
        });
        QCOMPARE(
            ui.showMessage(u"上書きしますか？", MessageIcon::Question, MessageButtons::YesNoCancel),
            MessageAnswer::No);
        QVERIFY(seen.seen);
    }

    void escapeCancelsAQuestion() {
        Session session;
        MainWindow window(session);
        QtUi ui(window);
        SeenBox seen;
        whenBoxOpens(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(
            ui.showMessage(u"上書きしますか？", MessageIcon::Question, MessageButtons::YesNoCancel),
            MessageAnswer::Cancel);
        QVERIFY(seen.seen);
    }

    void noticeHasOnlyOk() {
        Session session;
        MainWindow window(session);
        QtUi ui(window);
        SeenBox seen;
        whenBoxOpens(seen, [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        QCOMPARE(
            ui.showMessage(u"暗号化が完了しました。", MessageIcon::Information, MessageButtons::Ok),
            MessageAnswer::Ok);
        QVERIFY(seen.seen);
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttonTexts.size(), 1);

        whenBoxOpens(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(ui.showMessage(u"エラーしました。", MessageIcon::Warning, MessageButtons::Ok),
                 MessageAnswer::Ok);
        QCOMPARE(seen.icon, QMessageBox::Warning);
    }

    void pumpRunsOnlyWhenDue() {
        Session session;
        MainWindow window(session);
        QtUi ui(window, std::nullopt); // the test ticks by hand
        EventCounter counter;
        const auto post = [&counter] {
            QCoreApplication::postEvent(&counter, new QEvent(EventCounter::Type));
        };

        post();
        ui.pumpMessages(); // the first pump is real
        QCOMPARE(counter.received, 1);

        post();
        ui.pumpMessages(); // not due again: skipped
        QCOMPARE(counter.received, 1);
        // Nothing due: a run of points passes at once and runs nothing.
        QCOMPARE(ui.passPumpPoints(100000), int64_t{100000});
        QCOMPARE(counter.received, 1);

        ui.pumpTicker().tick();
        // Due: the first point of the run pumps, and the run ends there so
        // that the caller tests its stop flags.
        QCOMPARE(ui.passPumpPoints(100000), int64_t{1});
        QCOMPARE(counter.received, 2);
        post();
        ui.pumpMessages();
        QCOMPARE(counter.received, 2);
        ui.pumpTicker().tick();
        ui.pumpMessages();
        QCOMPARE(counter.received, 3);
    }

    // With the program's ticker a real pump comes one interval after the last
    // one ended, at the first pump point after it.
    void pumpIsDueAnIntervalAfterTheLastRealPump() {
        Session session;
        MainWindow window(session);
        QtUi ui(window);
        EventCounter counter;
        // Timed from before the real pump: its end, which starts the interval,
        // comes later however long the test is kept from running in between.
        QElapsedTimer sinceRealPump;
        sinceRealPump.start();
        QCoreApplication::postEvent(&counter, new QEvent(EventCounter::Type));
        ui.pumpMessages();
        QCOMPARE(counter.received, 1);

        QCoreApplication::postEvent(&counter, new QEvent(EventCounter::Type));
        while (counter.received == 1 && sinceRealPump.elapsed() < 5000) {
            ui.pumpMessages();
        }
        QCOMPARE(counter.received, 2);
        QVERIFY(sinceRealPump.elapsed() >= QtUi::PumpInterval.count() - 1);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
