// The main window opens offscreen laid out on its grid, with its captions,
// colours, access keys and focus order; and QtUi talks to it as the commands
// do: boxes with CR LF line ends, the key box untrimmed, message boxes in
// Japanese titled "korimaru", and a message pump throttled to one real pump
// per 10 ms.

#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/Translations.h"
#include "gui/TextPrinting.h"
#include "runtime/Session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>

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
        QCOMPARE(window.text3()->echoMode(), QLineEdit::Password);
        QCOMPARE(window.text3()->maxLength(), 38);
        QVERIFY(window.text1()->isVisible());
        QVERIFY(window.text2()->isVisible());
        QVERIFY(window.label3()->isVisible());
    }

    // Every control where the grid puts it (15 twips to the pixel), with its
    // caption and colours.
    void layoutCaptionsAndColours() {
        Session session;
        MainWindow w(session);
        QCOMPARE(w.size(), QSize(594, 467));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(w.palette().color(QPalette::Window), QColor(128, 128, 128));

        struct Place {
            QWidget* widget;
            QRect geometry;
        };
        const Place places[] = {
            {w.text1(), QRect(8, 8, 577, 161)},      {w.command5(), QRect(56, 168, 81, 25)},
            {w.command1(), QRect(144, 168, 81, 25)}, {w.label4(), QRect(240, 176, 65, 17)},
            {w.command2(), QRect(312, 168, 81, 25)}, {w.command8(), QRect(408, 168, 97, 25)},
            {w.command6(), QRect(504, 168, 81, 25)}, {w.text2(), QRect(8, 200, 577, 153)},
            {w.command4(), QRect(408, 352, 97, 25)}, {w.command7(), QRect(504, 352, 81, 25)},
            {w.frame3(), QRect(8, 384, 577, 33)},    {w.text3(), QRect(64, 7, 441, 18)},
            {w.command9(), QRect(504, 8, 65, 17)},   {w.frame2(), QRect(8, 424, 225, 33)},
            {w.combo1(), QRect(96, 6, 105, 21)},     {w.frame4(), QRect(240, 424, 345, 33)},
            {w.label3(), QRect(80, 8, 257, 17)},
        };
        for (const Place& p : places) {
            QCOMPARE(p.widget->geometry(), p.geometry);
        }
        // The captions keep their aligned edge and show whole.
        QCOMPARE(w.label1()->geometry().right(), 8 + 49 - 1);
        QCOMPARE(w.label2()->x(), 8);
        QCOMPARE(w.label6()->x(), 8);
        for (const QLabel* l : {w.label1(), w.label2(), w.label6()}) {
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(),
                     qPrintable(l->text()));
            QVERIFY(l->geometry().bottom() < 33);
        }
        QVERIFY(w.label1()->geometry().right() < w.text3()->x());
        QVERIFY(w.label2()->geometry().right() < w.combo1()->x());
        QVERIFY(w.label6()->geometry().right() < w.label3()->x());
        QCOMPARE(w.text3()->parentWidget(), w.frame3());
        QCOMPARE(w.combo1()->parentWidget(), w.frame2());
        QCOMPARE(w.label3()->parentWidget(), w.frame4());

        const std::pair<QPushButton*, QString> captions[] = {
            {w.command5(), QStringLiteral("中止(&E)")},
            {w.command1(), QStringLiteral("暗号化(&D)")},
            {w.command2(), QStringLiteral("復号化(&C)")},
            {w.command8(), QStringLiteral("すべてコピー(&B)")},
            {w.command6(), QStringLiteral("リセット(&A)")},
            {w.command4(), QStringLiteral("すべてコピー(&G)")},
            {w.command7(), QStringLiteral("リセット(&F)")},
            {w.command9(), QStringLiteral("リセット(&I)")},
        };
        for (const auto& [button, caption] : captions) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->palette().color(QPalette::Button), QColor(255, 255, 255));
        }
        QCOMPARE(w.label1()->text(), QStringLiteral("鍵コード："));
        QVERIFY(w.label1()->alignment() & Qt::AlignRight);
        QCOMPARE(w.label4()->text(), QStringLiteral("↓　↓　↓"));
        QVERIFY(w.label4()->font().bold());
        QCOMPARE(w.label4()->palette().color(QPalette::WindowText), QColor(255, 192, 255));
        QCOMPARE(w.label1()->palette().color(QPalette::WindowText), QColor(255, 255, 128));
        QCOMPARE(w.label3()->palette().color(QPalette::WindowText), QColor(0, 255, 255));
        QCOMPARE(w.text1()->palette().color(QPalette::Base), QColor(192, 255, 192));
        QCOMPARE(w.text2()->palette().color(QPalette::Base), QColor(255, 255, 192));
        QCOMPARE(w.text3()->palette().color(QPalette::Base), QColor(192, 255, 255));
        QCOMPARE(w.combo1()->palette().color(QPalette::Base), QColor(192, 192, 255));
        QCOMPARE(w.frame2()->palette().color(QPalette::Window), QColor(64, 64, 64));
        QVERIFY(w.combo1()->isEditable());
    }

    void focusOrderFollowsTheGrid() {
        Session session;
        MainWindow w(session);
        const QWidget* order[] = {w.text1(),    w.command6(), w.command8(), w.command2(),
                                  w.command1(), w.command5(), w.text2(),    w.command7(),
                                  w.command4(), w.text3(),    w.command9(), w.combo1()};
        // The chain also runs through the parts of compound controls (a box's
        // viewport, the list's text field); the controls keep their order.
        QList<const QWidget*> seen;
        const QWidget* at = w.text1();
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
        w.text1()->setFocus();
        QTRY_VERIFY(w.text1()->hasFocus());
        QList<const QWidget*> tabbed{w.text1()};
        for (std::size_t step = 0; step < std::size(order); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QWidget* now = QApplication::focusWidget();
            tabbed << (now->parentWidget() == w.combo1() ? w.combo1() : now);
        }
        QList<const QWidget*> expected(std::begin(order), std::end(order));
        expected << w.text1();
        QCOMPARE(tabbed, expected);
        QVERIFY(w.text1()->toPlainText().isEmpty());
        QVERIFY(w.text2()->toPlainText().isEmpty());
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
        QCOMPARE(window.text1()->blockCount(), 4);
        QCOMPARE(window.text2()->toPlainText(), QStringLiteral("下\n"));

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
        window.text1()->setFocus();
        QTest::keyClicks(window.text1(), QStringLiteral("ab"));
        QTest::keyClick(window.text1(), Qt::Key_Return);
        QTest::keyClicks(window.text1(), QStringLiteral("c"));
        QTest::keyClick(window.text1(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(window.text1(), QStringLiteral("d"));
        QCOMPARE(ui.boxText(TextBox::Upper), Text(u"ab\r\nc\r\nd"));
    }

    void keyStatusStrengthAndClipboard() {
        Session session;
        MainWindow window(session);
        QtUi ui(window);
        window.text3()->setText(QStringLiteral("  鍵 コード  "));
        QCOMPARE(ui.keyCodeText(), Text(u"  鍵 コード  "));

        ui.setStatus(u"実行中…");
        QCOMPARE(ui.status(), Text(u"実行中…"));
        QCOMPARE(window.label3()->text(), QStringLiteral("実行中…"));
        ui.setStatus(u"");
        QCOMPARE(ui.status(), Text());

        window.combo1()->addItems({QStringLiteral("暗号強度1"), QStringLiteral("暗号強度3")});
        window.combo1()->setCurrentIndex(1);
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

    void pumpIsThrottled() {
        Session session;
        MainWindow window(session);
        auto now = std::chrono::steady_clock::time_point{} + 1h;
        QtUi ui(window, [&now] { return now; });
        EventCounter counter;
        const auto post = [&counter] {
            QCoreApplication::postEvent(&counter, new QEvent(EventCounter::Type));
        };

        post();
        ui.pumpMessages(); // the first pump is real
        QCOMPARE(counter.received, 1);

        post();
        ui.pumpMessages(); // at once again: skipped
        QCOMPARE(counter.received, 1);
        now += 9ms;
        ui.pumpMessages(); // 9 ms later: still skipped
        QCOMPARE(counter.received, 1);
        now += 1ms;
        ui.pumpMessages(); // 10 ms after the last real pump: processed
        QCOMPARE(counter.received, 2);

        post();
        ui.pumpMessages(); // the interval starts again from that pump
        QCOMPARE(counter.received, 2);
        now += QtUi::PumpInterval;
        ui.pumpMessages();
        QCOMPARE(counter.received, 3);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
