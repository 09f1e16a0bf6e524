// The empty main window opens offscreen, and QtUi talks to it as the commands
// will: boxes with CR LF line ends, the key box untrimmed, message boxes in
// Japanese titled "korimaru", and a message pump throttled to one real pump
// per 10 ms.

#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/Translations.h"
#include "gui/TextPrinting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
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
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("korimaru"));
        QCOMPARE(window.text3()->echoMode(), QLineEdit::Password);
        QCOMPARE(window.text3()->maxLength(), 38);
        QVERIFY(window.text1()->isVisible());
        QVERIFY(window.text2()->isVisible());
        QVERIFY(window.label3()->isVisible());
    }

    void boxesRoundTripWithCrLf() {
        MainWindow window;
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
        MainWindow window;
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
        MainWindow window;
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
        MainWindow window;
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
        MainWindow window;
        QtUi ui(window);
        SeenBox seen;
        whenBoxOpens(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QCOMPARE(
            ui.showMessage(u"上書きしますか？", MessageIcon::Question, MessageButtons::YesNoCancel),
            MessageAnswer::Cancel);
        QVERIFY(seen.seen);
    }

    void noticeHasOnlyOk() {
        MainWindow window;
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
        MainWindow window;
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
