// The main window's buttons, clicked offscreen: encrypt, decrypt, the copy
// and reset buttons, the stop button during a running command, the strength
// list, the paste guard and the question before closing.

#include "app/ContextMenu.h"
#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/Translations.h"
#include "commands/CommandTexts.h"
#include "gui/MessageBoxScript.h"
#include "gui/TextPrinting.h"
#include "platform/LocalClock.h"
#include "support/StartedSession.h"

#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace korimaru;

namespace {

std::unique_ptr<Session> started() {
    return testing::startedSession(SystemLocalClock().now());
}

// Types like a user: the input box, the key box.
void typeIn(MainWindow& w, const QString& text, const QString& key) {
    w.text1()->setPlainText(text);
    w.text3()->setText(key);
}

// A stage that keeps the window breathing until a stop or a close comes (at
// most a few seconds), as a long stage does.
Text breatheUntilStopped(Session& s, UiPort& ui, const Text& text) {
    QElapsedTimer t;
    t.start();
    while (!s.stopRequested() && t.elapsed() < 5000) {
        ui.pumpMessages();
    }
    return text;
}

} // namespace

class MainWindowCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installJapaneseTranslations(*QCoreApplication::instance())); }

    void encryptThenDecryptByClicks() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MessageBoxScript boxes;

        typeIn(w, QStringLiteral("秘密の\nメッセージ"), QStringLiteral("鍵コード123"));
        QVERIFY(w.command1()->isEnabled());
        w.combo1()->setCurrentIndex(2);
        QCOMPARE(s->StrengthLevel, 3);
        QTest::mouseClick(w.command1(), Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("暗号化が完了しました。")});
        QCOMPARE(w.label3()->text(), QStringLiteral("完了"));
        const QString cipher = w.text2()->toPlainText();
        QVERIFY(!cipher.isEmpty());
        QCOMPARE(s->EncryptCount, 1);
        // Idle again: the copy and reset buttons follow the boxes, the stop
        // button is off, the key box light cyan.
        QVERIFY(w.command4()->isEnabled());
        QVERIFY(w.command7()->isEnabled());
        QVERIFY(!w.command5()->isEnabled());
        QVERIFY(w.text3()->isEnabled());
        QCOMPARE(w.text3()->palette().color(QPalette::Base), QColor(192, 255, 255));

        // Copy the result, reset both boxes, paste it above and decrypt.
        QTest::mouseClick(w.command4(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), cipher);
        QCOMPARE(w.label3()->text(), QStringLiteral("クリップボードにコピー完了"));
        QCOMPARE(boxes.texts.last(), QStringLiteral("クリップボードにコピーしました。"));
        QTest::mouseClick(w.command7(), Qt::LeftButton);
        QVERIFY(w.text2()->toPlainText().isEmpty());
        QVERIFY(!w.command7()->isEnabled());
        QVERIFY(w.text2()->isEnabled());
        QTest::mouseClick(w.command6(), Qt::LeftButton);
        QVERIFY(w.text1()->toPlainText().isEmpty());
        QVERIFY(!w.command8()->isEnabled());
        w.text1()->setPlainText(cipher);
        const qsizetype before = boxes.texts.size();
        QTest::mouseClick(w.command2(), Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), before); // a decryption shows no box
        QCOMPARE(w.label3()->text(), QStringLiteral("完了"));
        QCOMPARE(w.text2()->toPlainText(), QStringLiteral("秘密の\nメッセージ"));
        QCOMPARE(s->StrengthLevel, 3);
        QCOMPARE(s->DecryptCount, 1);

        QTest::mouseClick(w.command9(), Qt::LeftButton);
        QVERIFY(w.text3()->text().isEmpty());
    }

    void stopButtonStopsARunningCommand() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MessageBoxScript boxes;
        bool lockedWhileRunning = false;
        w.stages().encryptPasses = [&](Session& ss, UiPort& ui, const Text& t) {
            lockedWhileRunning = !w.command1()->isEnabled() && !w.text1()->isEnabled() &&
                                 !w.text3()->isEnabled() && !w.combo1()->isEnabled() &&
                                 !w.frame2()->isEnabled() && w.command5()->isEnabled();
            return breatheUntilStopped(ss, ui, t);
        };
        typeIn(w, QStringLiteral("止める文字列です"), QStringLiteral("鍵コード123"));
        QTimer::singleShot(50, &w, [&w] { QTest::mouseClick(w.command5(), Qt::LeftButton); });
        QTest::mouseClick(w.command1(), Qt::LeftButton);
        QVERIFY(lockedWhileRunning);
        QCOMPARE(w.label3()->text(), toQString(Text(StopText)));
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(w.text2()->toPlainText().isEmpty());
        QCOMPARE(s->EncryptCount, 0);
        QVERIFY(!s->AbortOrError);
        QVERIFY(!s->CommandBusy);
        QVERIFY(w.command1()->isEnabled());
        QVERIFY(!w.command5()->isEnabled());
    }

    void closingAsksAndWaitsForARunningCommand() {
        auto s = started();
        MainWindow w(*s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MessageBoxScript boxes;

        boxes.answerNext(QMessageBox::No);
        w.close();
        QCOMPARE(boxes.texts,
                 QStringList{QStringLiteral("korimaruを終了します、よろしいですか？")});
        QVERIFY(w.isVisible());
        QVERIFY(!s->QuitRequested);

        // A close confirmed while a command runs: the command leaves, then the
        // window goes.
        w.stages().encryptPasses = &breatheUntilStopped;
        typeIn(w, QStringLiteral("閉じる時の文字列"), QStringLiteral("鍵コード123"));
        bool closedForGood = false;
        connect(&w, &MainWindow::closedForGood, this, [&] { closedForGood = true; });
        QTimer::singleShot(50, &w, [&w] { w.close(); });
        QTest::mouseClick(w.command1(), Qt::LeftButton);
        QVERIFY(s->QuitRequested);
        QVERIFY(s->ShuttingDown);
        QVERIFY(!closedForGood); // not while the command ran
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(closedForGood);
        QCOMPARE(boxes.texts.size(), 2); // the question once more, nothing after
    }

    void strengthListTakesOnlyItsItems() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QCOMPARE(w.combo1()->count(), 4);
        QCOMPARE(w.combo1()->currentText(), QStringLiteral("暗号強度1"));
        QCOMPARE(s->StrengthLevel, 1);
        w.combo1()->setCurrentIndex(3);
        QCOMPARE(s->StrengthLevel, 4);
        w.label3()->setText(QStringLiteral("x"));
        w.combo1()->setEditText(QStringLiteral("暗号"));
        QCOMPARE(w.combo1()->currentText(), QStringLiteral("暗号強度1"));
        QCOMPARE(s->StrengthLevel, 1);
        QVERIFY(w.label3()->text().isEmpty());
    }

    void controlsFollowTheBoxes() {
        auto s = started();
        MainWindow w(*s);
        // As start-up leaves it: nothing to press until the input box changes.
        QVERIFY(!w.command1()->isEnabled());
        QVERIFY(!w.command2()->isEnabled());
        QVERIFY(!w.combo1()->isEnabled());
        QVERIFY(!w.text2()->isEnabled());
        w.label3()->setText(QStringLiteral("上部テキストに文字を入力して下さい。"));
        w.text1()->setPlainText(QStringLiteral("123456"));
        QVERIFY(w.command1()->isEnabled());
        QVERIFY(w.command2()->isEnabled());
        QVERIFY(w.combo1()->isEnabled());
        QVERIFY(w.command8()->isEnabled());
        QVERIFY(w.label3()->text().isEmpty());
        QCOMPARE(w.text1()->palette().color(QPalette::Base), QColor(224, 224, 224));
        w.text1()->setPlainText(QStringLiteral("1234567"));
        QCOMPARE(w.text1()->palette().color(QPalette::Base), QColor(192, 255, 192));
        w.text1()->clear();
        QCOMPARE(w.text1()->palette().color(QPalette::Base), QColor(192, 255, 192));
        QVERIFY(!w.command8()->isEnabled());

        w.text3()->setText(QStringLiteral("   "));
        QVERIFY(!w.command9()->isEnabled()); // blank: its own handler trims
        QCOMPARE(w.text3()->palette().color(QPalette::Base), QColor(224, 224, 224));
        w.text1()->setPlainText(QStringLiteral("x"));
        QVERIFY(w.command9()->isEnabled()); // the input box's handler does not
        w.text3()->setText(QStringLiteral("1234567"));
        QCOMPARE(w.text3()->palette().color(QPalette::Base), QColor(192, 255, 255));

        w.text2()->setPlainText(QStringLiteral("結果"));
        QVERIFY(w.command4()->isEnabled());
        QVERIFY(w.command7()->isEnabled());
    }

    void copyOfABlankBoxDoesNothing() {
        auto s = started();
        MainWindow w(*s);
        MessageBoxScript boxes;
        w.text1()->setPlainText(QStringLiteral("   "));
        QVERIFY(w.command8()->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        w.command8()->click();
        QTest::qWait(20);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void ctrlVPastesNothingWithoutAClipboardText() {
        auto s = started();
        MainWindow w(*s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.text1()->setFocus();
        QGuiApplication::clipboard()->clear();
        w.label3()->setText(QStringLiteral("x"));
        QTest::keyClick(w.text1(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(w.text1()->toPlainText().isEmpty());
        QVERIFY(w.label3()->text().isEmpty());
        QGuiApplication::clipboard()->setText(QStringLiteral("貼る"));
        QTest::keyClick(w.text1(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.text1()->toPlainText(), QStringLiteral("貼る"));
        QCOMPARE(s->ClipboardText, Text(u"貼る"));
    }

    void clickingALabelOrThePanelGoesToTheInputBox() {
        auto s = started();
        MainWindow w(*s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.text3()->setFocus();
        w.label3()->setText(QStringLiteral("x"));
        QTest::mouseClick(w.label1(), Qt::LeftButton);
        QTRY_VERIFY(w.text1()->hasFocus());
        QVERIFY(w.label3()->text().isEmpty());
        // Not while a command holds the window.
        w.text3()->setFocus();
        s->CommandBusy = true;
        w.label3()->setText(QStringLiteral("x"));
        QTest::mouseClick(w.frame4(), Qt::LeftButton);
        QCOMPARE(w.label3()->text(), QStringLiteral("x"));
        s->CommandBusy = false;
    }

    // A press on a working control is that control's own, whichever button:
    // it never reaches the window's background handler, even when the control
    // has no use for that button. A disabled box lets the press through to the
    // background beneath it.
    void onlyPressesOnTheBackgroundMoveTheFocus() {
        auto s = started();
        MainWindow w(*s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.command9()->setEnabled(true);
        struct Case {
            const char* name;
            QWidget* target;
            Qt::MouseButton button;
            bool lowerBoxEnabled;
            bool toInputBox;
        };
        const Case cases[] = {
            {"right button in the lower box", w.text2()->viewport(), Qt::RightButton, true, false},
            {"middle button in the lower box", w.text2()->viewport(), Qt::MiddleButton, true,
             false},
            {"right button on a button in a panel", w.command9(), Qt::RightButton, true, false},
            {"right button on a button", w.command6(), Qt::RightButton, true, false},
            {"left button in the disabled lower box", w.text2()->viewport(), Qt::LeftButton, false,
             true},
            {"right button on the window", &w, Qt::RightButton, true, true},
            {"right button on a panel", w.frame2(), Qt::RightButton, true, true},
        };
        w.text1()->setPlainText(QStringLiteral("abc"));
        for (const Case& c : cases) {
            w.text2()->setEnabled(c.lowerBoxEnabled);
            w.text3()->setFocus();
            QTRY_VERIFY(w.text3()->hasFocus());
            w.label3()->setText(QStringLiteral("x"));
            const QPoint at = c.target == &w ? QPoint(3, 3) : QPoint(2, 2);
            QTest::mousePress(c.target, c.button, {}, at);
            QTest::mouseRelease(c.target, c.button, {}, at);
            QVERIFY2(w.text1()->hasFocus() == c.toInputBox, c.name);
            if (c.toInputBox) {
                QVERIFY2(w.label3()->text().isEmpty(), c.name);
            }
            w.contextMenu()->close();
        }
    }
};

QTEST_MAIN(MainWindowCommandsTest)
#include "main_window_commands_test.moc"
