// An input method in the window's two text boxes. Its events come whether the
// text changes or not: an empty composition when a box gets the focus, a
// preedit, a preedit cancelled, a commit of nothing. Only a change of a box's
// committed text (the preedit is no part of it) is a change of the box: the
// start-up state and the status lines the commands and the copy buttons write
// survive every other event, and a real commit still counts.

#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/Translations.h"
#include "commands/CommandStages.h"
#include "commands/CommandTexts.h"
#include "gui/MessageBoxScript.h"
#include "platform/LocalClock.h"
#include "support/StartedSession.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

using namespace korimaru;

namespace {

const QString StartupStatus = QStringLiteral("上部テキストに文字を入力して下さい。");
const QString Done = QStringLiteral("完了");
const QString Copied = QStringLiteral("クリップボードにコピー完了");

std::unique_ptr<Session> started() {
    return testing::startedSession(SystemLocalClock().now());
}

bool shownActive(MainWindow& w) {
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// What an input method sends: the preedit with its caret (ibus sends the
// caret even with an empty preedit: a composition starting or ending), and
// the committed text if any.
void sendComposition(QWidget* box, const QString& preedit, const QString* commit = nullptr) {
    QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}};
    if (!preedit.isEmpty()) {
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                   int(preedit.size()), underlined);
    }
    QInputMethodEvent event(preedit, attributes);
    if (commit != nullptr) {
        event.setCommitString(*commit);
    }
    QCoreApplication::sendEvent(box, &event);
}

void commit(QWidget* box, const QString& text) {
    sendComposition(box, QString(), &text);
}

// The input method's sequences that leave the committed text as it was.
struct Composition {
    const char* name;
    std::function<void(QPlainTextEdit*)> send;
};

const std::vector<Composition>& unchangingCompositions() {
    static const std::vector<Composition> all{
        {"bare event",
         [](QPlainTextEdit* box) {
             QInputMethodEvent event;
             QCoreApplication::sendEvent(box, &event);
         }},
        {"empty composition", [](QPlainTextEdit* box) { sendComposition(box, QString()); }},
        {"preedit", [](QPlainTextEdit* box) { sendComposition(box, QStringLiteral("あんごう")); }},
        {"preedit growing then cancelled",
         [](QPlainTextEdit* box) {
             sendComposition(box, QStringLiteral("あ"));
             sendComposition(box, QStringLiteral("あん"));
             sendComposition(box, QString());
         }},
        {"commit of nothing",
         [](QPlainTextEdit* box) {
             sendComposition(box, QStringLiteral("か"));
             commit(box, QString());
         }},
        {"selection committed over by itself",
         [](QPlainTextEdit* box) {
             QTextCursor c = box->textCursor();
             c.movePosition(QTextCursor::End);
             c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
             box->setTextCursor(c);
             // (A preedit would take the selection out first: a change.)
             commit(box, c.selectedText());
             c.movePosition(QTextCursor::End);
             box->setTextCursor(c);
         }},
    };
    return all;
}

// What a user sees of the window: the status line, which controls can be
// used, the boxes' texts and the upper box's colour.
struct Looks {
    QString status;
    QList<bool> enabled;
    QString upper;
    QString lower;
    QColor upperColour;
    bool operator==(const Looks&) const = default;
};

Looks looksOf(MainWindow& w) {
    Looks l{w.statusLine()->text(),
            {},
            w.inputBox()->toPlainText(),
            w.resultBox()->toPlainText(),
            w.inputBox()->palette().color(QPalette::Base)};
    for (QWidget* c : std::initializer_list<QWidget*>{
             w.encryptButton(), w.decryptButton(), w.stopButton(), w.copyInputButton(),
             w.resetInputButton(), w.copyResultButton(), w.resetResultButton(), w.resetKeyButton(),
             w.strengthList(), w.inputBox(), w.resultBox(), w.keyBox()}) {
        l.enabled << c->isEnabled();
    }
    return l;
}

QString describe(const Looks& l) {
    QStringList on;
    for (bool e : l.enabled) {
        on << (e ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return QStringLiteral("status「%1」 enabled %2 upper「%3」 lower「%4」 colour %5")
        .arg(l.status, on.join(QString()), l.upper, l.lower, l.upperColour.name());
}

// Sends every unchanging sequence to `box` (focused first, as the input method
// sends to the focus) and fails where the window moved. A disabled box gets no
// focus and so no input method.
void expectNoMove(MainWindow& w, QPlainTextEdit* box, const char* where) {
    if (!box->isEnabled()) {
        return;
    }
    // (The offscreen platform does not give the window back its activation
    // when a message box closes.)
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    const Looks before = looksOf(w);
    for (const Composition& c : unchangingCompositions()) {
        c.send(box);
        const Looks after = looksOf(w);
        const QString message = QStringLiteral("%1, %2 in %3: %4 became %5")
                                    .arg(QLatin1String(where), QLatin1String(c.name),
                                         box->objectName(), describe(before), describe(after));
        QVERIFY2(after == before, qPrintable(message));
    }
}

// A stage that keeps the window breathing until a stop comes.
Text breatheUntilStopped(Session& s, UiPort& ui, const Text& text) {
    QElapsedTimer t;
    t.start();
    while (!s.stopRequested() && t.elapsed() < 5000) {
        ui.pumpMessages();
    }
    return text;
}

// Commits `text` to `box` the first time the box's focus leaves it, as an
// input method hands over what it holds when the focus goes (a box being
// disabled loses it).
struct CommitOnFocusOut : QObject {
    QPlainTextEdit* box;
    QString text;
    int sent = 0;
    CommitOnFocusOut(QPlainTextEdit* b, QString t) : box(b), text(std::move(t)) {
        box->installEventFilter(this);
    }
    ~CommitOnFocusOut() override { box->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && sent++ == 0) {
            commit(box, text);
        }
        return false;
    }
};

// A composition typed into `box` and erased again (BackSpace over its last
// character, or Escape): the preedit grows, then goes empty.
void composeAndErase(QWidget* box, const QString& composition) {
    for (qsizetype n = 1; n <= composition.size(); ++n) {
        sendComposition(box, composition.left(n));
    }
    sendComposition(box, QString());
}

enum class Scenario {
    Encrypted,
    Decrypted,
    DecryptedOverwriting,
    CopiedUpper,
    CopiedLower,
    DecryptRefused,
    Stopped,
    InputResetLowerCopied,
    ResultResetUpperCopied,
};

} // namespace

class InputMethodTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installJapaneseTranslations(*QCoreApplication::instance())); }

    // As start-up leaves the window: nothing to press and the invitation to
    // type, until the first character is committed.
    void startUpStateWaitsForARealCommit() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        w.statusLine()->setText(StartupStatus);
        expectNoMove(w, w.inputBox(), "start-up");
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(w.statusLine()->text(), StartupStatus);
        QVERIFY(!w.encryptButton()->isEnabled());
        QVERIFY(!w.decryptButton()->isEnabled());
        QVERIFY(!w.strengthList()->isEnabled());
        QVERIFY(w.inputBox()->toPlainText().isEmpty());

        // Composed and committed: now the box has changed.
        sendComposition(w.inputBox(), QStringLiteral("あんごう"));
        commit(w.inputBox(), QStringLiteral("暗号"));
        QCOMPARE(w.inputBox()->toPlainText(), QStringLiteral("暗号"));
        QVERIFY(w.statusLine()->text().isEmpty());
        QVERIFY(w.encryptButton()->isEnabled());
        QVERIFY(w.decryptButton()->isEnabled());
        QVERIFY(w.strengthList()->isEnabled());
        QVERIFY(w.copyInputButton()->isEnabled());
        QCOMPARE(w.inputBox()->palette().color(QPalette::Base), QColor(224, 224, 224));
    }

    // The strength list's text field already reports only real changes (a
    // line edit compares its text); kept so, its status line stays too.
    void strengthListIgnoresCompositions() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        w.strengthList()->setEnabled(true);
        w.strengthList()->setCurrentIndex(2);
        QCOMPARE(s->StrengthLevel, 3);
        QWidget* field = w.strengthList()->lineEdit();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        w.statusLine()->setText(Done);
        QInputMethodEvent bare;
        QCoreApplication::sendEvent(field, &bare);
        sendComposition(field, QString());
        sendComposition(field, QStringLiteral("あんごう"));
        sendComposition(field, QString());
        commit(field, QString());
        QCOMPARE(w.statusLine()->text(), Done);
        QCOMPARE(w.strengthList()->currentText(), QStringLiteral("暗号強度3"));
        QCOMPARE(s->StrengthLevel, 3);

        // A real commit is an edit that spells no item: back to strength 1.
        commit(field, QStringLiteral("字"));
        QCOMPARE(w.strengthList()->currentText(), QStringLiteral("暗号強度1"));
        QCOMPARE(s->StrengthLevel, 1);
        QVERIFY(w.statusLine()->text().isEmpty());
        // Closed as the program closes it: hidden first, so that the field's
        // focus leaves while the window is whole.
        w.hide();
    }

    // After each command's or button's ending, the status line and the
    // controls stay as the ending left them while the input method sends
    // events that change no text, in either box; a real commit in a box is a
    // change again (the boxes' texts the commands wrote are the ones compared
    // with).
    void statusSurvivesInputMethodEvents_data() {
        QTest::addColumn<Scenario>("scenario");
        QTest::addColumn<QString>("status");
        QTest::newRow("encrypted") << Scenario::Encrypted << Done;
        QTest::newRow("decrypted") << Scenario::Decrypted << Done;
        QTest::newRow("decrypted over the lower box") << Scenario::DecryptedOverwriting << Done;
        QTest::newRow("upper box copied") << Scenario::CopiedUpper << Copied;
        QTest::newRow("lower box copied") << Scenario::CopiedLower << Copied;
        QTest::newRow("decryption refused")
            << Scenario::DecryptRefused << QStringLiteral("復号化する文字列ではありません");
        QTest::newRow("stopped") << Scenario::Stopped << toQString(Text(StopText));
        QTest::newRow("upper box reset, lower copied") << Scenario::InputResetLowerCopied << Copied;
        QTest::newRow("lower box reset, upper copied")
            << Scenario::ResultResetUpperCopied << Copied;
    }

    void statusSurvivesInputMethodEvents() {
        QFETCH(Scenario, scenario);
        QFETCH(QString, status);
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        MessageBoxScript boxes;
        const QString plain = QStringLiteral("秘密の\nメッセージ");
        const QString key = QStringLiteral("鍵コード123");
        w.keyBox()->setText(key);

        // A ciphertext to decrypt, made by the window itself.
        w.inputBox()->setPlainText(plain);
        QTest::mouseClick(w.encryptButton(), Qt::LeftButton);
        QCOMPARE(w.statusLine()->text(), Done);
        const QString cipher = w.resultBox()->toPlainText();
        QVERIFY(!cipher.isEmpty());
        const auto decrypt = [&](bool lowerFilled) {
            w.resultBox()->setPlainText(lowerFilled ? QStringLiteral("上書きされる") : QString());
            w.inputBox()->setPlainText(cipher);
            QTest::mouseClick(w.decryptButton(), Qt::LeftButton);
            QCOMPARE(w.resultBox()->toPlainText(), plain);
        };

        switch (scenario) {
        case Scenario::Encrypted:
            break;
        case Scenario::Decrypted:
            decrypt(false);
            break;
        case Scenario::DecryptedOverwriting:
            boxes.answerNext(QMessageBox::Yes);
            decrypt(true);
            QCOMPARE(boxes.texts.last(),
                     QStringLiteral("下側のテキストボックスに文字がありますが上書きしますか？"));
            break;
        case Scenario::CopiedUpper:
            QTest::mouseClick(w.copyInputButton(), Qt::LeftButton);
            break;
        case Scenario::CopiedLower:
            QTest::mouseClick(w.copyResultButton(), Qt::LeftButton);
            break;
        case Scenario::DecryptRefused:
            w.inputBox()->setPlainText(QStringLiteral("短すぎる"));
            QTest::mouseClick(w.decryptButton(), Qt::LeftButton);
            QCOMPARE(w.inputBox()->toPlainText(), QStringLiteral("短すぎる"));
            break;
        case Scenario::Stopped:
            w.stages().encryptPasses = [&w](Session& ss, UiPort& ui, const Text& t) {
                QTimer::singleShot(50, &w,
                                   [&w] { QTest::mouseClick(w.stopButton(), Qt::LeftButton); });
                return breatheUntilStopped(ss, ui, t);
            };
            w.resultBox()->clear();
            QTest::mouseClick(w.encryptButton(), Qt::LeftButton);
            break;
        case Scenario::InputResetLowerCopied:
            QTest::mouseClick(w.resetInputButton(), Qt::LeftButton);
            QVERIFY(w.inputBox()->toPlainText().isEmpty());
            QTest::mouseClick(w.copyResultButton(), Qt::LeftButton);
            break;
        case Scenario::ResultResetUpperCopied:
            QTest::mouseClick(w.resetResultButton(), Qt::LeftButton);
            QVERIFY(w.resultBox()->toPlainText().isEmpty());
            QTest::mouseClick(w.copyInputButton(), Qt::LeftButton);
            break;
        }
        QCOMPARE(w.statusLine()->text(), status);

        expectNoMove(w, w.inputBox(), "upper box");
        QVERIFY(!QTest::currentTestFailed());
        expectNoMove(w, w.resultBox(), "lower box");
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(w.statusLine()->text(), status);

        // A real commit is a change, in either box: it clears the status
        // line and sets the controls by the new text. Committed where a reset
        // emptied the box, the text that was there before is new again.
        const QString upperBefore = w.inputBox()->toPlainText();
        w.inputBox()->setFocus();
        w.inputBox()->moveCursor(QTextCursor::End);
        commit(w.inputBox(), upperBefore.isEmpty() ? plain : QStringLiteral("字"));
        QVERIFY(w.inputBox()->toPlainText() != upperBefore);
        QVERIFY(w.copyInputButton()->isEnabled());
        QVERIFY(w.statusLine()->text().isEmpty());

        if (!w.resultBox()->isEnabled()) {
            return; // left disabled by a command that ended without a result
        }
        w.statusLine()->setText(status);
        const QString lowerBefore = w.resultBox()->toPlainText();
        w.resultBox()->setFocus();
        w.resultBox()->moveCursor(QTextCursor::End);
        commit(w.resultBox(), lowerBefore.isEmpty() ? cipher : QStringLiteral("字"));
        QVERIFY(w.resultBox()->toPlainText() != lowerBefore);
        QVERIFY(w.copyResultButton()->isEnabled());
        QVERIFY(w.statusLine()->text().isEmpty());
    }

    // A composition the user erased never enters the text, however late the
    // input method commits it (Qt's ibus module does as the focus leaves):
    // in the box where it was typed or in the one the focus went to, at
    // idle. A composition typed again, or anything else, still counts.
    void erasedCompositionNeverEnters() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        const QString text = QStringLiteral("明日の会議は午後三時です");
        QPlainTextEdit* upper = w.inputBox();
        upper->setFocus();
        commit(upper, text);
        QCOMPARE(upper->toPlainText(), text);

        composeAndErase(upper, QStringLiteral("か"));
        commit(upper, QStringLiteral("か"));
        QCOMPARE(upper->toPlainText(), text);
        // Only once: the next commit of the same text is the user's.
        commit(upper, QStringLiteral("か"));
        QCOMPARE(upper->toPlainText(), text + QStringLiteral("か"));
        upper->setPlainText(text);
        upper->moveCursor(QTextCursor::End);

        // Reaching the box the focus went to.
        w.resultBox()->setEnabled(true);
        composeAndErase(upper, QStringLiteral("かい"));
        w.resultBox()->setFocus();
        commit(w.resultBox(), QStringLiteral("かい"));
        QVERIFY(w.resultBox()->toPlainText().isEmpty());
        upper->setFocus();

        // Typed again after the erasure, and committed: it enters.
        composeAndErase(upper, QStringLiteral("か"));
        sendComposition(upper, QStringLiteral("か"));
        commit(upper, QStringLiteral("か"));
        QCOMPARE(upper->toPlainText(), text + QStringLiteral("か"));
        upper->setPlainText(text);
        upper->moveCursor(QTextCursor::End);

        // Another text committed after an erasure enters (an input method
        // that commits its conversion without a preedit first).
        composeAndErase(upper, QStringLiteral("か"));
        commit(upper, QStringLiteral("か。"));
        QCOMPARE(upper->toPlainText(), text + QStringLiteral("か。"));

        // The strength list's field is watched as the boxes are.
        w.strengthList()->setEnabled(true);
        QLineEdit* field = w.strengthList()->lineEdit();
        field->setFocus();
        field->end(false);
        const QString strength = field->text();
        w.ui().setStatus(Text(u"クリップボードにコピー完了"));
        composeAndErase(field, QStringLiteral("か"));
        commit(field, QStringLiteral("か"));
        QCOMPARE(field->text(), strength);
        // No change reached the list's handler, which would clear the status.
        QCOMPARE(w.statusLine()->text(), QStringLiteral("クリップボードにコピー完了"));
    }

    // While a command runs, nothing an input method does reaches a box or
    // moves the window out of its busy state: not the commit it hands over
    // as the lock takes the focus from the upper box (the composition just
    // erased, or another text), nor one at a pump of the command. The command
    // ends as it would have, and the focus is left on a control that can
    // take it.
    void inputMethodDuringACommandChangesNothing_data() {
        QTest::addColumn<bool>("decrypt");
        QTest::addColumn<bool>("atLock");
        QTest::addColumn<QString>("late");
        for (const bool decrypt : {false, true}) {
            const char* command = decrypt ? "decrypt" : "encrypt";
            QTest::addRow("%s, erased composition as the lock takes the focus", command)
                << decrypt << true << QStringLiteral("か");
            QTest::addRow("%s, another text as the lock takes the focus", command)
                << decrypt << true << QStringLiteral("字");
            QTest::addRow("%s, a commit at a pump", command)
                << decrypt << false << QStringLiteral("字");
        }
    }

    void inputMethodDuringACommandChangesNothing() {
        QFETCH(bool, decrypt);
        QFETCH(bool, atLock);
        QFETCH(QString, late);
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        MessageBoxScript boxes;
        const QString plain = QStringLiteral("明日の会議は午後三時です");
        w.keyBox()->setText(QStringLiteral("鍵コード123"));
        QString input = plain;
        if (decrypt) {
            w.inputBox()->setPlainText(plain);
            QTest::mouseClick(w.encryptButton(), Qt::LeftButton);
            QCOMPARE(w.statusLine()->text(), Done);
            input = w.resultBox()->toPlainText();
            w.resultBox()->clear();
        }
        w.inputBox()->setPlainText(input);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.inputBox()->setFocus();
        QTRY_VERIFY(w.inputBox()->hasFocus());
        w.inputBox()->moveCursor(QTextCursor::End);
        composeAndErase(w.inputBox(), QStringLiteral("か"));

        // What the window looks like in the middle of the command.
        std::optional<Looks> busy;
        auto watch = [&](Session& ss, UiPort& ui, const Text& t,
                         const CommandStages::TextStage& st) {
            if (!busy) {
                if (!atLock) {
                    commit(w.inputBox(), late);
                    commit(w.resultBox(), late);
                    // A whole other strength, as an input method may commit it.
                    w.strengthList()->lineEdit()->selectAll();
                    commit(w.strengthList()->lineEdit(), QStringLiteral("暗号強度4"));
                }
                ui.pumpMessages();
                busy = looksOf(w);
            }
            return st(ss, ui, t);
        };
        const CommandStages standard = CommandStages::standard();
        if (decrypt) {
            w.stages().decryptPasses = [&](Session& ss, UiPort& ui, const Text& t) {
                return watch(ss, ui, t, standard.decryptPasses);
            };
        } else {
            w.stages().encryptPasses = [&](Session& ss, UiPort& ui, const Text& t) {
                return watch(ss, ui, t, standard.encryptPasses);
            };
        }
        std::optional<CommitOnFocusOut> onLock;
        if (atLock) {
            onLock.emplace(w.inputBox(), late);
        }
        // The access key: the focus stays in the box until the lock.
        (decrypt ? w.decryptButton() : w.encryptButton())->click();
        QVERIFY(!atLock || onLock->sent > 0);

        QVERIFY(busy.has_value());
        QVERIFY2(busy->upper == input, qPrintable(describe(*busy)));
        QVERIFY2(busy->lower.isEmpty(), qPrintable(describe(*busy)));
        // encrypt, decrypt, stop; the boxes
        QVERIFY2(!busy->enabled[0] && !busy->enabled[1] && busy->enabled[2],
                 qPrintable(describe(*busy)));
        QVERIFY2(!busy->enabled[9] && !busy->enabled[10] && !busy->enabled[11],
                 qPrintable(describe(*busy)));
        QCOMPARE(w.statusLine()->text(), Done);
        QCOMPARE(w.inputBox()->toPlainText(), input);
        QCOMPARE(w.strengthList()->currentText(), QStringLiteral("暗号強度1"));
        if (decrypt) {
            QCOMPARE(w.resultBox()->toPlainText(), plain);
        }
        QVERIFY(!w.stopButton()->isEnabled());
        QWidget* focus = w.focusWidget();
        QVERIFY(focus != nullptr);
        QVERIFY2(focus->isEnabled(), qPrintable(focus->objectName()));
    }

    // The stop button's access key clicks it a moment after the press: a
    // command that ended meanwhile (the button disabled, its completion
    // shown) is not stopped after the fact, and the status line keeps the
    // ending.
    void stopKeyAfterTheEndStopsNothing() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        MessageBoxScript boxes;
        w.keyBox()->setText(QStringLiteral("鍵コード123"));
        w.inputBox()->setPlainText(QStringLiteral("明日の会議は午後三時です"));
        const CommandStages standard = CommandStages::standard();
        w.stages().encryptPasses = [&](Session& ss, UiPort& ui, const Text& t) {
            // Pressed in the command's last moments.
            QTest::keyClick(&w, Qt::Key_E, Qt::AltModifier);
            return standard.encryptPasses(ss, ui, t);
        };
        w.encryptButton()->click();
        QTest::qWait(400);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("暗号化が完了しました。")});
        QCOMPARE(w.statusLine()->text(), Done);
        QVERIFY(!s->AbortOrError);
        QVERIFY(!w.resultBox()->toPlainText().isEmpty());
    }

    // A commit over other characters or one that deletes is a change as well,
    // and so is a change the commands make while an unchanging composition
    // went before it: the text compared with is always the box's latest.
    void everyRealChangeStillCounts() {
        auto s = started();
        MainWindow w(*s);
        w.fillStrengthList();
        QVERIFY(shownActive(w));
        QtUi& ui = w.ui();
        w.inputBox()->setFocus();
        commit(w.inputBox(), QStringLiteral("1234567"));
        QCOMPARE(w.inputBox()->palette().color(QPalette::Base), QColor(192, 255, 192));

        // A commit over a selection of as many characters, but others.
        w.statusLine()->setText(QStringLiteral("x"));
        QTextCursor c = w.inputBox()->textCursor();
        c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        w.inputBox()->setTextCursor(c);
        commit(w.inputBox(), QStringLiteral("8"));
        QCOMPARE(w.inputBox()->toPlainText(), QStringLiteral("1234568"));
        QVERIFY(w.statusLine()->text().isEmpty());

        // The input method takes back the last character (a replacement of one
        // character before the caret by nothing).
        w.statusLine()->setText(QStringLiteral("x"));
        QInputMethodEvent back;
        back.setCommitString(QString(), -1, 1);
        QCoreApplication::sendEvent(w.inputBox(), &back);
        QCOMPARE(w.inputBox()->toPlainText(), QStringLiteral("123456"));
        QVERIFY(w.statusLine()->text().isEmpty());
        QCOMPARE(w.inputBox()->palette().color(QPalette::Base), QColor(224, 224, 224));

        // A character committed over another that reads the same as plain
        // text is a change all the same: a space become a no-break space, a
        // paragraph break become a line break.
        struct Swap {
            QString text;
            int at;
            QString by;
        };
        for (const Swap& swap : {Swap{QStringLiteral("123 456"), 3, QStringLiteral("\u00a0")},
                                 Swap{QStringLiteral("123\n456"), 3, QStringLiteral("\u2028")}}) {
            w.inputBox()->setPlainText(swap.text);
            w.statusLine()->setText(QStringLiteral("x"));
            QTextCursor one = w.inputBox()->textCursor();
            one.setPosition(swap.at);
            one.setPosition(swap.at + 1, QTextCursor::KeepAnchor);
            w.inputBox()->setTextCursor(one);
            commit(w.inputBox(), swap.by);
            QCOMPARE(w.inputBox()->document()->toRawText().at(swap.at), swap.by.at(0));
            QVERIFY2(w.statusLine()->text().isEmpty(), qPrintable(swap.by));
        }

        // Written by a command, then back to what the user had: both changes.
        w.statusLine()->setText(QStringLiteral("x"));
        ui.setBoxText(TextBox::Upper, u"");
        QVERIFY(w.statusLine()->text().isEmpty());
        QVERIFY(!w.copyInputButton()->isEnabled());
        sendComposition(w.inputBox(), QStringLiteral("あ"));
        sendComposition(w.inputBox(), QString());
        w.statusLine()->setText(QStringLiteral("x"));
        commit(w.inputBox(), QStringLiteral("123456"));
        QVERIFY(w.statusLine()->text().isEmpty());
        QVERIFY(w.copyInputButton()->isEnabled());

        // The same for the lower box, which the commands write.
        w.resultBox()->setEnabled(true);
        ui.setBoxText(TextBox::Lower, u"結果");
        QVERIFY(w.copyResultButton()->isEnabled());
        w.resultBox()->setFocus();
        sendComposition(w.resultBox(), QStringLiteral("あ"));
        sendComposition(w.resultBox(), QString());
        ui.setBoxText(TextBox::Lower, u"");
        QVERIFY(!w.copyResultButton()->isEnabled());
        w.statusLine()->setText(QStringLiteral("x"));
        commit(w.resultBox(), QStringLiteral("結果"));
        QVERIFY(w.statusLine()->text().isEmpty());
        QVERIFY(w.copyResultButton()->isEnabled());
    }
};

QTEST_MAIN(InputMethodTest)
#include "input_method_test.moc"
