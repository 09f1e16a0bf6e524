// The main window's buttons, clicked offscreen: encrypt, decrypt, the copy
// and reset buttons, the stop button during a running command, the strength
// list, the paste guard and the question before closing.

#include "app/ContextMenu.h"
#include "app/EnterPressesButtons.h"
#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/Translations.h"
#include "commands/CommandTexts.h"
#include "gui/MessageBoxScript.h"
#include "gui/TextPrinting.h"
#include "platform/LocalClock.h"
#include "support/StartedSession.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

using namespace korimaru;

namespace {

std::unique_ptr<Session> started() {
    return testing::startedSession(SystemLocalClock().now());
}

// Types like a user: the input box, the key box.
// Shows the window and makes it the active one, as a user's click would;
// false when it does not become active.
bool shownActive(MainWindow& w) {
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

void typeIn(MainWindow& w, const QString& text, const QString& key) {
    w.inputBox()->setPlainText(text);
    w.keyBox()->setText(key);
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

// Plays actions at set times from whatever event loop runs: a box's own while
// one is open. Each timeline has its own stretch of window-system time, so the
// timestamps of one never meet those of another.
class Timeline : public QObject {
public:
    Timeline() : epoch_(nextEpoch += 1'000'000) {}

    void at(int ms, std::function<void()> action) {
        ++pending_;
        QTimer::singleShot(ms, this, [this, action = std::move(action)] {
            action();
            // An earlier action may end later, in a box it opened.
            done = --pending_ == 0;
        });
    }

    // Return, sent at `ms` to the widget that has the focus by then, with the
    // window system's timestamp `time` (on this timeline's clock).
    void sendReturn(int ms, QEvent::Type type, bool markedRepeat, int time) {
        at(ms, [this, type, markedRepeat, time] {
            sendReturnNow(QApplication::focusWidget(), type, markedRepeat,
                          stamped ? epoch_ + ulong(time) : 0);
        });
    }

    static void sendReturnNow(QWidget* target, QEvent::Type type, bool markedRepeat,
                              ulong timestamp = 0) {
        if (target != nullptr) {
            QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                            markedRepeat);
            event.setTimestamp(timestamp);
            QApplication::sendEvent(target, &event);
        }
    }

    bool done = false; // every action has run and returned
    // False: the window system gives its key events no time (0).
    bool stamped = true;

private:
    static inline ulong nextEpoch = 0;
    const ulong epoch_;
    int pending_ = 0;
};

// How X11 delivers the repeats of a held key: each as a release and a press
// with one timestamp. Qt marks the pair as a repeat only when it finds the
// press already queued behind the release (Marked); on a busy desktop it does
// not (Unmarked), and the press may come some milliseconds late (PressLate).
enum class Repeats { Marked, Unmarked, PressLate };

// Return held down from `ms` on: the press, `repeats` repeats 10 ms apart (the
// first `firstRepeat` ms after the press: a keyboard waits longer before it
// begins to repeat), and 10 ms later the release. Returns when the release is
// sent.
int holdReturn(Timeline& t, int ms, int repeats, Repeats how, int firstRepeat = 10) {
    t.sendReturn(ms, QEvent::KeyPress, false, ms);
    for (int i = 0; i < repeats; ++i) {
        ms += i == 0 ? firstRepeat : 10;
        const bool marked = how == Repeats::Marked;
        t.sendReturn(ms, QEvent::KeyRelease, marked, ms);
        t.sendReturn(ms + (how == Repeats::PressLate ? 4 : 1), QEvent::KeyPress, marked, ms);
    }
    ms += 10;
    t.sendReturn(ms, QEvent::KeyRelease, false, ms);
    return ms;
}

// Long enough for a key released to have come up.
int keyUpWait() {
    return int(EnterPressesButtons::repeatWait().count()) * 3;
}

// Counts a button's clicks as they begin: a click's handler may open a box,
// and its clicked() reaches the counter only once the box has closed.
struct Clicks {
    explicit Clicks(QAbstractButton* button) {
        QObject::connect(button, &QAbstractButton::pressed, &context, [this] { ++count; });
    }
    QObject context;
    int count = 0;
};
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
        QVERIFY(w.encryptButton()->isEnabled());
        w.strengthList()->setCurrentIndex(2);
        QCOMPARE(s->StrengthLevel, 3);
        QTest::mouseClick(w.encryptButton(), Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("暗号化が完了しました。")});
        QCOMPARE(w.statusLine()->text(), QStringLiteral("完了"));
        const QString cipher = w.resultBox()->toPlainText();
        QVERIFY(!cipher.isEmpty());
        QCOMPARE(s->EncryptCount, 1);
        // Idle again: the copy and reset buttons follow the boxes, the stop
        // button is off, the key box light cyan.
        QVERIFY(w.copyResultButton()->isEnabled());
        QVERIFY(w.resetResultButton()->isEnabled());
        QVERIFY(!w.stopButton()->isEnabled());
        QVERIFY(w.keyBox()->isEnabled());
        QCOMPARE(w.keyBox()->palette().color(QPalette::Base), QColor(192, 255, 255));

        // Copy the result, reset both boxes, paste it above and decrypt.
        QTest::mouseClick(w.copyResultButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), cipher);
        QCOMPARE(w.statusLine()->text(), QStringLiteral("クリップボードにコピー完了"));
        QCOMPARE(boxes.texts.last(), QStringLiteral("クリップボードにコピーしました。"));
        QTest::mouseClick(w.resetResultButton(), Qt::LeftButton);
        QVERIFY(w.resultBox()->toPlainText().isEmpty());
        QVERIFY(!w.resetResultButton()->isEnabled());
        QVERIFY(w.resultBox()->isEnabled());
        QTest::mouseClick(w.resetInputButton(), Qt::LeftButton);
        QVERIFY(w.inputBox()->toPlainText().isEmpty());
        QVERIFY(!w.copyInputButton()->isEnabled());
        w.inputBox()->setPlainText(cipher);
        const qsizetype before = boxes.texts.size();
        QTest::mouseClick(w.decryptButton(), Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), before); // a decryption shows no box
        QCOMPARE(w.statusLine()->text(), QStringLiteral("完了"));
        QCOMPARE(w.resultBox()->toPlainText(), QStringLiteral("秘密の\nメッセージ"));
        QCOMPARE(s->StrengthLevel, 3);
        QCOMPARE(s->DecryptCount, 1);

        QTest::mouseClick(w.resetKeyButton(), Qt::LeftButton);
        QVERIFY(w.keyBox()->text().isEmpty());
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
            lockedWhileRunning = !w.encryptButton()->isEnabled() && !w.inputBox()->isEnabled() &&
                                 !w.keyBox()->isEnabled() && !w.strengthList()->isEnabled() &&
                                 !w.strengthPanel()->isEnabled() && w.stopButton()->isEnabled();
            // The click comes while this stage runs, however slow the
            // stages before it were.
            QTimer::singleShot(50, &w, [&w] { QTest::mouseClick(w.stopButton(), Qt::LeftButton); });
            return breatheUntilStopped(ss, ui, t);
        };
        typeIn(w, QStringLiteral("止める文字列です"), QStringLiteral("鍵コード123"));
        QTest::mouseClick(w.encryptButton(), Qt::LeftButton);
        QVERIFY(lockedWhileRunning);
        QCOMPARE(w.statusLine()->text(), toQString(Text(StopText)));
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(w.resultBox()->toPlainText().isEmpty());
        QCOMPARE(s->EncryptCount, 0);
        QVERIFY(!s->AbortOrError);
        QVERIFY(!s->CommandBusy);
        QVERIFY(w.encryptButton()->isEnabled());
        QVERIFY(!w.stopButton()->isEnabled());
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
        w.stages().encryptPasses = [&w](Session& ss, UiPort& ui, const Text& t) {
            // The close comes while this stage runs, however slow the stages
            // before it were.
            QTimer::singleShot(50, &w, [&w] { w.close(); });
            return breatheUntilStopped(ss, ui, t);
        };
        typeIn(w, QStringLiteral("閉じる時の文字列"), QStringLiteral("鍵コード123"));
        bool closedForGood = false;
        connect(&w, &MainWindow::closedForGood, this, [&] { closedForGood = true; });
        QTest::mouseClick(w.encryptButton(), Qt::LeftButton);
        QVERIFY(s->QuitRequested);
        QVERIFY(s->ShuttingDown);
        QVERIFY(!closedForGood); // not while the command ran
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(closedForGood);
        QCOMPARE(boxes.texts.size(), 2); // the question once more, nothing after
    }

    // Enter or Return on a focused button presses it, as Space does; in the
    // key box and the strength list it runs nothing.
    void enterPressesTheFocusedButton() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        MessageBoxScript boxes;
        typeIn(w, QStringLiteral("エンターで暗号化"), QStringLiteral("鍵コード123"));

        w.keyBox()->setFocus();
        QTest::keyClick(w.keyBox(), Qt::Key_Return);
        QTest::keyClick(w.keyBox(), Qt::Key_Enter, Qt::KeypadModifier);
        w.strengthList()->setFocus();
        QTest::keyClick(w.strengthList()->lineEdit(), Qt::Key_Return);
        QTest::qWait(keyUpWait());
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(s->EncryptCount, 0);
        QCOMPARE(s->DecryptCount, 0);
        QVERIFY(w.resultBox()->toPlainText().isEmpty());
        QCOMPARE(w.strengthList()->currentText(), QStringLiteral("暗号強度1"));

        // With Shift, Ctrl or Alt, Enter presses nothing.
        w.encryptButton()->setFocus();
        for (const Qt::KeyboardModifier held :
             {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            QTest::keyClick(w.encryptButton(), Qt::Key_Return, held);
        }
        QTest::qWait(keyUpWait());
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(s->EncryptCount, 0);

        // A button held down by the mouse is not clicked by the release of an
        // Enter pressed elsewhere (nor of one pressed on it earlier, whose
        // release went elsewhere once the focus had left); moved off before it
        // comes up, the mouse presses nothing either.
        QTest::keyPress(w.encryptButton(), Qt::Key_Return);
        w.keyBox()->setFocus();
        QTest::keyRelease(w.keyBox(), Qt::Key_Return);
        QTest::keyPress(w.keyBox(), Qt::Key_Return);
        QTest::mousePress(w.encryptButton(), Qt::LeftButton);
        QVERIFY(w.encryptButton()->isDown());
        QTest::keyRelease(w.encryptButton(), Qt::Key_Return);
        QTest::mouseRelease(w.encryptButton(), Qt::LeftButton, {}, QPoint(-20, -20));
        QTest::qWait(keyUpWait());
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(s->EncryptCount, 0);

        // Set down by Enter, then pressed by the mouse, which moves off before
        // it is released: the button has come up, and the key's release
        // presses nothing (as Space's does not).
        w.encryptButton()->setFocus();
        QTest::keyPress(w.encryptButton(), Qt::Key_Return);
        QVERIFY(w.encryptButton()->isDown());
        QTest::mousePress(w.encryptButton(), Qt::LeftButton);
        QTest::mouseRelease(w.encryptButton(), Qt::LeftButton, {}, QPoint(-20, -20));
        QVERIFY(!w.encryptButton()->isDown());
        QTest::keyRelease(w.encryptButton(), Qt::Key_Return);
        QTest::qWait(keyUpWait());
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(s->EncryptCount, 0);

        w.encryptButton()->setFocus();
        QTest::keyClick(w.encryptButton(), Qt::Key_Return);
        QTRY_COMPARE(boxes.texts, QStringList{QStringLiteral("暗号化が完了しました。")});
        QCOMPARE(s->EncryptCount, 1);
        QVERIFY(!w.resultBox()->toPlainText().isEmpty());

        // The keypad's Enter as well; a disabled button stays unpressed.
        w.resetInputButton()->setFocus();
        QTest::qWait(keyUpWait());
        QTest::keyClick(w.resetInputButton(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(w.inputBox()->toPlainText().isEmpty());
        QVERIFY(!w.resetInputButton()->isEnabled());
        QTest::qWait(keyUpWait());
        QTest::keyClick(w.resetInputButton(), Qt::Key_Return);
        QTest::qWait(keyUpWait());
        QCOMPARE(boxes.texts.size(), 1);
    }

    // Enter held on a button presses it once, when the key has come up: the
    // box its command opens never sees the key's repeats, which would answer
    // it, however the window system marks them.
    void heldEnterPressesOnceWhenItComesUp_data() {
        QTest::addColumn<Repeats>("how");
        QTest::newRow("repeats marked") << Repeats::Marked;
        QTest::newRow("repeats unmarked") << Repeats::Unmarked;
        QTest::newRow("repeat's press late") << Repeats::PressLate;
    }

    void heldEnterPressesOnceWhenItComesUp() {
        QFETCH(Repeats, how);
        const QString overwrite =
            QStringLiteral("下側のテキストボックスに文字がありますが上書きしますか？");
        const QString done = QStringLiteral("暗号化が完了しました。");
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        MessageBoxScript boxes;
        typeIn(w, QStringLiteral("押したままの暗号化"), QStringLiteral("鍵コード123"));
        w.resultBox()->setPlainText(QStringLiteral("下の文字"));
        const Clicks clicks(w.encryptButton());

        // Answered No by the user, not Yes by the held key; nothing clicks
        // while the key is held.
        boxes.paused = true;
        boxes.answerNext(QMessageBox::No);
        w.encryptButton()->setFocus();
        int clicksWhileHeld = -1;
        {
            Timeline t;
            const int release = holdReturn(t, 10, 5, how);
            t.at(release - 1, [&] {
                clicksWhileHeld = clicks.count;
                boxes.paused = false;
            });
            QTRY_VERIFY(t.done);
        }
        QCOMPARE(clicksWhileHeld, 0);
        QTRY_COMPARE(boxes.texts, QStringList{overwrite});
        QCOMPARE(clicks.count, 1);
        QCOMPARE(s->EncryptCount, 0);
        QCOMPARE(w.resultBox()->toPlainText(), QStringLiteral("下の文字"));

        // Answered Yes: the command runs once. (The offscreen platform does not
        // give the window back its activation when a box closes.)
        QTest::qWait(keyUpWait());
        QVERIFY(shownActive(w));
        boxes.paused = true;
        boxes.answerNext(QMessageBox::Yes);
        w.encryptButton()->setFocus();
        {
            Timeline t;
            const int release = holdReturn(t, 10, 5, how);
            t.at(release - 1, [&boxes] { boxes.paused = false; });
            QTRY_VERIFY(t.done);
        }
        QTRY_COMPARE(boxes.texts, (QStringList{overwrite, overwrite, done}));
        QCOMPARE(clicks.count, 2);
        QCOMPARE(s->EncryptCount, 1);
    }

    // A tap, then a press that is held: the tap clicks once, when it has come
    // up, and the held press once more, when it comes up, never while it is
    // held. A press so soon after the tap that it may be the tap's own repeat
    // joins it: one click in all, when the key comes up.
    void tapThenHeldEnter_data() {
        QTest::addColumn<Repeats>("how");
        QTest::addColumn<bool>("soon");
        for (const auto& [name, how] : {std::pair{"repeats marked", Repeats::Marked},
                                        std::pair{"repeats unmarked", Repeats::Unmarked},
                                        std::pair{"repeat's press late", Repeats::PressLate}}) {
            QTest::addRow("tap up, then %s", name) << how << false;
            QTest::addRow("press soon after the tap, %s", name) << how << true;
        }
    }

    void tapThenHeldEnter() {
        QFETCH(Repeats, how);
        QFETCH(bool, soon);
        auto s = started();
        MainWindow w(*s);
        QVERIFY(shownActive(w));
        MessageBoxScript boxes; // answers each copy's box
        w.inputBox()->setPlainText(QStringLiteral("コピーする文字"));
        const Clicks clicks(w.copyInputButton());
        w.copyInputButton()->setFocus();
        QTest::qWait(keyUpWait());

        int tapClicks = 0;
        if (!soon) {
            Timeline t;
            t.sendReturn(10, QEvent::KeyPress, false, 10);
            t.sendReturn(40, QEvent::KeyRelease, false, 40);
            QTRY_VERIFY(t.done);
            QTRY_COMPARE(boxes.texts.size(), 1);
            QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
            tapClicks = 1;
            // (The offscreen platform does not give the window back its
            // activation when a box closes.)
            QVERIFY(shownActive(w));
            w.copyInputButton()->setFocus();
        }
        QCOMPARE(clicks.count, tapClicks);
        int clicksWhileHeld = -1;
        {
            Timeline t;
            int from = 10;
            if (soon) {
                t.sendReturn(10, QEvent::KeyPress, false, 10);
                t.sendReturn(40, QEvent::KeyRelease, false, 40);
                from = 50; // well within the wait after the tap's release
            }
            // The keyboard's delay before its first repeat is longer than the
            // wait after a release.
            const int release = holdReturn(t, from, 5, how, keyUpWait());
            t.at(release - 1, [&] { clicksWhileHeld = clicks.count; });
            QTRY_VERIFY(t.done);
        }
        QCOMPARE(clicksWhileHeld, tapClicks);
        QTRY_COMPARE(boxes.texts.size(), tapClicks + 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QTest::qWait(keyUpWait());
        QCOMPARE(clicks.count, tapClicks + 1);
        QCOMPARE(boxes.texts.size(), tapClicks + 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("コピーする文字"));
        QVERIFY(!w.copyInputButton()->isDown());
    }

    // A box opened by a click while Enter is still held (its repeat's press
    // came later than the wait) ignores the key's repeats and its release; a
    // fresh press answers it.
    void boxIgnoresAnEnterHeldFromBeforeIt() {
        auto s = started();
        MainWindow w(*s);
        QVERIFY(shownActive(w));
        MessageBoxScript boxes;
        boxes.paused = true;
        w.inputBox()->setPlainText(QStringLiteral("コピーする文字"));
        const Clicks clicks(w.copyInputButton());
        w.copyInputButton()->setFocus();

        const int wait = keyUpWait();
        Timeline t;
        t.sendReturn(10, QEvent::KeyPress, false, 10);
        t.sendReturn(50, QEvent::KeyRelease, false, 50);
        // The release's own press, after the click has opened the box.
        t.sendReturn(50 + wait, QEvent::KeyPress, false, 50);
        int at = 50 + wait;
        for (int i = 0; i < 3; ++i) {
            at += 10;
            t.sendReturn(at, QEvent::KeyRelease, false, at);
            t.sendReturn(at + 1, QEvent::KeyPress, false, at);
        }
        at += 10;
        t.sendReturn(at, QEvent::KeyRelease, false, at);
        bool openAfterHold = false;
        int clicksAfterHold = 0;
        at += wait;
        t.at(at, [&] {
            openAfterHold =
                qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
            clicksAfterHold = clicks.count;
        });
        // A fresh press, and its release.
        t.sendReturn(at + 10, QEvent::KeyPress, false, at + 10);
        t.sendReturn(at + 20, QEvent::KeyRelease, false, at + 20);
        QTRY_VERIFY(t.done);

        QVERIFY(openAfterHold);
        QCOMPARE(clicksAfterHold, 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("コピーする文字"));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(boxes.texts.isEmpty()); // answered by the key, not the script
        QTest::qWait(wait);
        QCOMPARE(clicks.count, 1);
    }

    // A box that opens while Enter is held (the mouse clicked another button
    // meanwhile) ignores the key's repeats and its release, whether the window
    // system marks the repeats, stamps each pair with one time or gives no
    // times at all; a fresh press answers it.
    void boxIgnoresTheRepeatsOfAnEnterHeldWhenItOpened_data() {
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("repeats marked") << true << true;
        QTest::newRow("repeats unmarked") << false << true;
        QTest::newRow("repeats unmarked, no times") << false << false;
    }

    void boxIgnoresTheRepeatsOfAnEnterHeldWhenItOpened() {
        QFETCH(bool, marked);
        QFETCH(bool, stamped);
        auto s = started();
        MainWindow w(*s);
        QVERIFY(shownActive(w));
        MessageBoxScript boxes;
        boxes.paused = true;
        const QString key = QStringLiteral("鍵コード123");
        w.inputBox()->setPlainText(QStringLiteral("コピーする文字"));
        w.keyBox()->setText(key);
        QGuiApplication::clipboard()->setText(QStringLiteral("前の文字"));
        const Clicks clicks(w.copyInputButton());
        w.resetKeyButton()->setFocus();
        QTest::qWait(keyUpWait());

        const int wait = keyUpWait();
        Timeline t;
        t.stamped = stamped;
        t.sendReturn(10, QEvent::KeyPress, false, 10);
        // The mouse clicks the copy button; its box opens with the key held.
        t.at(50, [&w] {
            w.copyInputButton()->setFocus();
            QTest::mouseClick(w.copyInputButton(), Qt::LeftButton);
        });
        int at = 10 + wait; // the keyboard's delay before it repeats
        for (int i = 0; i < 3; ++i) {
            t.sendReturn(at, QEvent::KeyRelease, marked, at);
            t.sendReturn(at + 1, QEvent::KeyPress, marked, at);
            at += 10;
        }
        t.sendReturn(at, QEvent::KeyRelease, false, at);
        bool openAfterHold = false;
        at += wait;
        t.at(at, [&] {
            openAfterHold =
                qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        });
        // A fresh press, and its release.
        t.sendReturn(at + 10, QEvent::KeyPress, false, at + 10);
        t.sendReturn(at + 20, QEvent::KeyRelease, false, at + 20);
        QTRY_VERIFY(t.done);

        QVERIFY(openAfterHold);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(boxes.texts.isEmpty()); // answered by the key, not the script
        QCOMPARE(clicks.count, 1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("コピーする文字"));
        QCOMPARE(w.keyBox()->text(), key); // the button the key went down on
    }

    // A key whose press went elsewhere presses nothing, nor does one pressed
    // before the focus left the button and came back.
    void enterPressedElsewherePressesNothing() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        MessageBoxScript boxes;
        typeIn(w, QStringLiteral("押したままの暗号化"), QStringLiteral("鍵コード123"));
        QTest::qWait(keyUpWait());

        // The repeats and the release of a press that answered a box.
        w.encryptButton()->setFocus();
        Timeline::sendReturnNow(w.encryptButton(), QEvent::KeyPress, true);
        Timeline::sendReturnNow(w.encryptButton(), QEvent::KeyRelease, true);
        Timeline::sendReturnNow(w.encryptButton(), QEvent::KeyPress, true);
        Timeline::sendReturnNow(w.encryptButton(), QEvent::KeyRelease, false);
        QTest::qWait(keyUpWait());
        // A press, the focus away and back, the release.
        Timeline::sendReturnNow(w.encryptButton(), QEvent::KeyPress, false);
        QVERIFY(w.encryptButton()->isDown());
        w.keyBox()->setFocus();
        w.encryptButton()->setFocus();
        Timeline::sendReturnNow(w.encryptButton(), QEvent::KeyRelease, false);
        QTest::qWait(keyUpWait());
        QCOMPARE(s->EncryptCount, 0);
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(!w.encryptButton()->isDown());
    }

    void strengthListTakesOnlyItsItems() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QCOMPARE(w.strengthList()->count(), 4);
        QCOMPARE(w.strengthList()->currentText(), QStringLiteral("暗号強度1"));
        QCOMPARE(s->StrengthLevel, 1);
        w.strengthList()->setCurrentIndex(3);
        QCOMPARE(s->StrengthLevel, 4);
        w.statusLine()->setText(QStringLiteral("x"));
        w.strengthList()->setEditText(QStringLiteral("暗号"));
        QCOMPARE(w.strengthList()->currentText(), QStringLiteral("暗号強度1"));
        QCOMPARE(s->StrengthLevel, 1);
        QVERIFY(w.statusLine()->text().isEmpty());
    }

    // An edit of the strength list's text field is its change, once: the
    // field leaving the focus afterwards (a copy button's access key opens
    // its message box over the window) is no second change, and the status
    // line the copy wrote stays.
    void strengthFieldLeftAfterAnEditIsNoChange_data() {
        QTest::addColumn<int>("pickedBefore");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("levelAfter");
        QTest::newRow("typed text that spells no item")
            << 2 << QStringLiteral("x") << QStringLiteral("暗号強度1") << 1;
        QTest::newRow("pasted the name of another item")
            << 0 << QStringLiteral("暗号強度2") << QStringLiteral("暗号強度2") << 2;
    }

    void strengthFieldLeftAfterAnEditIsNoChange() {
        QFETCH(int, pickedBefore);
        QFETCH(QString, edit);
        QFETCH(QString, textAfter);
        QFETCH(int, levelAfter);
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        MessageBoxScript boxes;
        w.inputBox()->setPlainText(QStringLiteral("写すテキスト"));
        w.strengthList()->setCurrentIndex(pickedBefore);
        QLineEdit* field = w.strengthList()->lineEdit();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        field->selectAll();
        field->insert(edit);
        QCOMPARE(w.strengthList()->currentText(), textAfter);
        QCOMPARE(int(s->StrengthLevel), levelAfter);

        QTest::keyClick(field, Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.texts.first(), QStringLiteral("クリップボードにコピーしました。"));
        QCOMPARE(w.statusLine()->text(), QStringLiteral("クリップボードにコピー完了"));
        QCOMPARE(w.strengthList()->currentText(), textAfter);
        QCOMPARE(int(s->StrengthLevel), levelAfter);
    }

    void controlsFollowTheBoxes() {
        auto s = started();
        MainWindow w(*s);
        // As start-up leaves it: nothing to press until the input box changes.
        QVERIFY(!w.encryptButton()->isEnabled());
        QVERIFY(!w.decryptButton()->isEnabled());
        QVERIFY(!w.strengthList()->isEnabled());
        QVERIFY(!w.resultBox()->isEnabled());
        w.statusLine()->setText(QStringLiteral("上部テキストに文字を入力して下さい。"));
        w.inputBox()->setPlainText(QStringLiteral("123456"));
        QVERIFY(w.encryptButton()->isEnabled());
        QVERIFY(w.decryptButton()->isEnabled());
        QVERIFY(w.strengthList()->isEnabled());
        QVERIFY(w.copyInputButton()->isEnabled());
        QVERIFY(w.statusLine()->text().isEmpty());
        QCOMPARE(w.inputBox()->palette().color(QPalette::Base), QColor(224, 224, 224));
        w.inputBox()->setPlainText(QStringLiteral("1234567"));
        QCOMPARE(w.inputBox()->palette().color(QPalette::Base), QColor(192, 255, 192));
        w.inputBox()->clear();
        QCOMPARE(w.inputBox()->palette().color(QPalette::Base), QColor(192, 255, 192));
        QVERIFY(!w.copyInputButton()->isEnabled());

        w.keyBox()->setText(QStringLiteral("   "));
        QVERIFY(!w.resetKeyButton()->isEnabled()); // blank: its own handler trims
        QCOMPARE(w.keyBox()->palette().color(QPalette::Base), QColor(224, 224, 224));
        w.inputBox()->setPlainText(QStringLiteral("x"));
        QVERIFY(w.resetKeyButton()->isEnabled()); // the input box's handler does not
        w.keyBox()->setText(QStringLiteral("1234567"));
        QCOMPARE(w.keyBox()->palette().color(QPalette::Base), QColor(192, 255, 255));

        w.resultBox()->setPlainText(QStringLiteral("結果"));
        QVERIFY(w.copyResultButton()->isEnabled());
        QVERIFY(w.resetResultButton()->isEnabled());
    }

    void copyOfABlankBoxDoesNothing() {
        auto s = started();
        MainWindow w(*s);
        MessageBoxScript boxes;
        w.inputBox()->setPlainText(QStringLiteral("   "));
        QVERIFY(w.copyInputButton()->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        w.copyInputButton()->click();
        QTest::qWait(20);
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void ctrlVPastesNothingWithoutAClipboardText() {
        auto s = started();
        MainWindow w(*s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.inputBox()->setFocus();
        QGuiApplication::clipboard()->clear();
        w.statusLine()->setText(QStringLiteral("x"));
        QTest::keyClick(w.inputBox(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(w.inputBox()->toPlainText().isEmpty());
        QVERIFY(w.statusLine()->text().isEmpty());
        QGuiApplication::clipboard()->setText(QStringLiteral("貼る"));
        QTest::keyClick(w.inputBox(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.inputBox()->toPlainText(), QStringLiteral("貼る"));
        QCOMPARE(s->ClipboardText, Text(u"貼る"));
    }

    void clickingALabelOrThePanelGoesToTheInputBox() {
        auto s = started();
        MainWindow w(*s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.keyBox()->setFocus();
        w.statusLine()->setText(QStringLiteral("x"));
        QTest::mouseClick(w.keyCaption(), Qt::LeftButton);
        QTRY_VERIFY(w.inputBox()->hasFocus());
        QVERIFY(w.statusLine()->text().isEmpty());
        // Not while a command holds the window.
        w.keyBox()->setFocus();
        s->CommandBusy = true;
        w.statusLine()->setText(QStringLiteral("x"));
        QTest::mouseClick(w.statusPanel(), Qt::LeftButton);
        QCOMPARE(w.statusLine()->text(), QStringLiteral("x"));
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
        w.resetKeyButton()->setEnabled(true);
        struct Case {
            const char* name;
            QWidget* target;
            Qt::MouseButton button;
            bool lowerBoxEnabled;
            bool toInputBox;
        };
        const Case cases[] = {
            {"right button in the lower box", w.resultBox()->viewport(), Qt::RightButton, true,
             false},
            {"middle button in the lower box", w.resultBox()->viewport(), Qt::MiddleButton, true,
             false},
            {"right button on a button in a panel", w.resetKeyButton(), Qt::RightButton, true,
             false},
            {"right button on a button", w.resetInputButton(), Qt::RightButton, true, false},
            {"left button in the disabled lower box", w.resultBox()->viewport(), Qt::LeftButton,
             false, true},
            {"right button on the window", &w, Qt::RightButton, true, true},
            {"right button on a panel", w.strengthPanel(), Qt::RightButton, true, true},
        };
        w.inputBox()->setPlainText(QStringLiteral("abc"));
        for (const Case& c : cases) {
            w.resultBox()->setEnabled(c.lowerBoxEnabled);
            w.keyBox()->setFocus();
            QTRY_VERIFY(w.keyBox()->hasFocus());
            w.statusLine()->setText(QStringLiteral("x"));
            const QPoint at = c.target == &w ? QPoint(3, 3) : QPoint(2, 2);
            QTest::mousePress(c.target, c.button, {}, at);
            QTest::mouseRelease(c.target, c.button, {}, at);
            QVERIFY2(w.inputBox()->hasFocus() == c.toInputBox, c.name);
            if (c.toInputBox) {
                QVERIFY2(w.statusLine()->text().isEmpty(), c.name);
            }
            w.contextMenu()->close();
        }
    }
};

QTEST_MAIN(MainWindowCommandsTest)
#include "main_window_commands_test.moc"
