// The stop button during the heaviest commands: an encryption and a decryption
// with the worst-case key code (tools/worstkey) at strength 4, stopped by a
// click that the window takes at a pump point inside the key-code
// transpositions' rounds, and left through the stop ending.

#include "../../tools/worstkey/WorstKeys.h"
#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "commands/CommandTexts.h"
#include "gui/MessageBoxScript.h"
#include "platform/LocalClock.h"
#include "support/StartedSession.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace korimaru;

namespace {

const QString kPlain = QStringLiteral("明日の午後3時に駅前で待ち合わせ、ＯＫ? 7番線へ");

std::unique_ptr<Session> started() {
    return testing::startedSession(SystemLocalClock().now());
}

// Makes the window's next pump point a real pump and has the stop button
// clicked in it: the click waits in the event queue until then.
void clickStopAtNextPump(MainWindow& w) {
    w.ui().pumpTicker().tick();
    QTimer::singleShot(0, &w, [&w] { QTest::mouseClick(w.stopButton(), Qt::LeftButton); });
}

// The window as a stop leaves it: nothing shown, nothing counted, idle.
void verifyStopEnding(MainWindow& w, const Session& s, const MessageBoxScript& boxes) {
    QCOMPARE(w.statusLine()->text(), toQString(Text(StopText)));
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(w.resultBox()->toPlainText().isEmpty());
    QVERIFY(!s.AbortOrError);
    QVERIFY(!s.CommandBusy);
    QVERIFY(w.encryptButton()->isEnabled());
    QVERIFY(w.decryptButton()->isEnabled());
    QVERIFY(!w.stopButton()->isEnabled());
}

// The main window at strength 4, shown, with its message boxes answered.
struct StrengthFourWindow {
    std::unique_ptr<Session> s = started();
    MainWindow w{*s};
    MessageBoxScript boxes;

    StrengthFourWindow() {
        w.fillStrengthList();
        w.strengthList()->setCurrentIndex(3);
        w.show();
    }
};

} // namespace

class StopWorstKeyTest : public QObject {
    Q_OBJECT

private slots:
    // The click comes at the first pump of the tenth round count of the count
    // search, the most rounds a command runs.
    void stopDuringAWorstCaseEncryption() {
        StrengthFourWindow window;
        MainWindow& w = window.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        const CommandStages::CountedStage rounds = w.stages().keyTransposeRounds;
        int calls = 0;
        bool stoppedInside = false;
        w.stages().keyTransposeRounds = [&](Session& ss, UiPort& ui, const Text& t,
                                            const Text& count) {
            if (++calls == 10) {
                clickStopAtNextPump(w);
            }
            Text result = rounds(ss, ui, t, count);
            stoppedInside = stoppedInside || (ss.AbortOrError && result.empty());
            return result;
        };
        w.inputBox()->setPlainText(kPlain);
        w.keyBox()->setText(toQString(Text(worstkey::kWorstEncryptKey)));
        QTest::mouseClick(w.encryptButton(), Qt::LeftButton);

        QVERIFY(stoppedInside);
        QCOMPARE(calls, 10); // the count search went no further
        QCOMPARE(window.s->EncryptCount, 0);
        verifyStopEnding(w, *window.s, window.boxes);
    }

    // The click comes at the first pump of the final transposition's undoing,
    // the first stage of the decrypt road.
    void stopDuringAWorstCaseDecryption() {
        StrengthFourWindow window;
        MainWindow& w = window.w;
        MessageBoxScript& boxes = window.boxes;
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        w.inputBox()->setPlainText(kPlain);
        w.keyBox()->setText(toQString(Text(worstkey::kWorstDecryptKey)));
        QTest::mouseClick(w.encryptButton(), Qt::LeftButton);
        QCOMPARE(window.s->EncryptCount, 1);
        const QString cipher = w.resultBox()->toPlainText();
        QVERIFY(!cipher.isEmpty());
        QTRY_COMPARE(boxes.texts.size(), 1); // the encryption's notice
        boxes.texts.clear();
        w.resultBox()->clear();
        w.inputBox()->setPlainText(cipher);

        const CommandStages::TextStage untranspose = w.stages().keyUntranspose2;
        bool stoppedInside = false;
        w.stages().keyUntranspose2 = [&](Session& ss, UiPort& ui, const Text& t) {
            clickStopAtNextPump(w);
            Text result = untranspose(ss, ui, t);
            stoppedInside = ss.AbortOrError;
            return result;
        };
        QTest::mouseClick(w.decryptButton(), Qt::LeftButton);

        QVERIFY(stoppedInside);
        QCOMPARE(window.s->DecryptCount, 0);
        QCOMPARE(window.s->WrongKeyCount, 0);
        verifyStopEnding(w, *window.s, boxes);
    }
};

QTEST_MAIN(StopWorstKeyTest)
#include "stop_worst_key_test.moc"
