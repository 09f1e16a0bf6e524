// The text boxes' pop-up menu: which items it offers, what each does to the
// box it was opened on, and that it keeps out of a running command's way.

#include "app/ContextMenu.h"
#include "app/MainWindow.h"
#include "app/Translations.h"
#include "gui/TextPrinting.h"
#include "runtime/Session.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

using namespace korimaru;

namespace {

// Drives the pop-up menu of a real MainWindow, by triggering its actions or clicking the boxes,
// then checks item states, box text, caret and clipboard. Session::MenuTarget picks the box the
// items act on: 1 is the input box, 2 the result box. The session's ClipboardText is held apart
// from the system clipboard, so a test may set either one alone. Every test builds its Session
// before the window that refers to it, so the window is destroyed first.
void select(QPlainTextEdit* box, int start, int length) {
    QTextCursor c = box->textCursor();
    c.setPosition(start);
    // KeepAnchor moves only the caret, so it ends up at start + length; a length of 0 leaves a
    // bare caret.
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

struct States {
    // The order must match the list statesOf returns, since both are filled by position.
    bool cut, copy, paste, del, all;
    bool operator==(const States&) const = default;
};

States statesOf(const ContextMenu& m) {
    return {m.cutAction()->isEnabled(), m.copyAction()->isEnabled(), m.pasteAction()->isEnabled(),
            m.deleteAction()->isEnabled(), m.selectAllAction()->isEnabled()};
}

} // namespace

class ContextMenuTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the translations are in place before the
    // first window exists.
    void initTestCase() { QVERIFY(installJapaneseTranslations(*QCoreApplication::instance())); }

    void itemsAndCaptions() {
        Session s;
        MainWindow w(s);
        const ContextMenu& m = *w.contextMenu();
        QCOMPARE(m.cutAction()->text(), QStringLiteral("切り取り(&S)"));
        QCOMPARE(m.copyAction()->text(), QStringLiteral("コピー(&T)"));
        QCOMPARE(m.pasteAction()->text(), QStringLiteral("貼り付け(&U)"));
        QCOMPARE(m.deleteAction()->text(), QStringLiteral("削除(&V)"));
        QCOMPARE(m.selectAllAction()->text(), QStringLiteral("すべて選択(&W)"));
    }

    void statesFollowTheSelectionAndTheClipboard() {
        Session s;
        MainWindow w(s);
        ContextMenu& m = *w.contextMenu();
        s.MenuTarget = 1;

        s.ClipboardText.clear();
        m.updateStates();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // argument.
        QVERIFY((statesOf(m) == States{false, false, false, false, false})); // empty box

        w.inputBox()->setPlainText(QStringLiteral("abcd"));
        s.ClipboardText = u"x";
        // A bare caret after "ab": cut, copy and delete need a selection, while paste and select
        // all do not.
        select(w.inputBox(), 2, 0);
        m.updateStates();
        QVERIFY((statesOf(m) == States{false, false, true, false, true}));
        select(w.inputBox(), 1, 2);
        m.updateStates();
        QVERIFY((statesOf(m) == States{true, true, true, true, true}));
        // Covers all four characters, so select all has nothing to add; the selection of "bc"
        // above still left it enabled.
        select(w.inputBox(), 0, 4);
        m.updateStates();
        QVERIFY((statesOf(m) == States{true, true, true, true, false})); // all selected
    }

    void itemsEditTheBoxItWasOpenedOn() {
        Session s;
        MainWindow w(s);
        ContextMenu& m = *w.contextMenu();
        s.MenuTarget = 2;
        w.inputBox()->setPlainText(QStringLiteral("untouched"));
        w.resultBox()->setPlainText(QStringLiteral("abcdef"));
        w.resultBox()->setEnabled(true); // as once it holds a result

        select(w.resultBox(), 1, 2);
        m.copyAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
        QCOMPARE(w.resultBox()->toPlainText(), QStringLiteral("abcdef"));
        QVERIFY(!w.resultBox()->textCursor().hasSelection());
        // Copying drops the selection and leaves the caret at its end, 1 + 2 = 3.
        QCOMPARE(w.resultBox()->textCursor().position(), 3);

        select(w.resultBox(), 1, 2);
        m.cutAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
        QCOMPARE(w.resultBox()->toPlainText(), QStringLiteral("adef"));
        QCOMPARE(w.resultBox()->textCursor().position(), 1);

        QGuiApplication::clipboard()->setText(QStringLiteral("XY\nZ"));
        // Selects the "e" of "adef"; the paste puts four characters in its place, the line break
        // counting as one.
        select(w.resultBox(), 2, 1);
        m.pasteAction()->trigger();
        QCOMPARE(w.resultBox()->toPlainText(), QStringLiteral("adXY\nZf"));
        QCOMPARE(w.resultBox()->textCursor().position(), 2 + 4);
        // The session's copy has CR LF where the box has a single newline.
        QCOMPARE(s.ClipboardText, Text(u"XY\r\nZ"));

        select(w.resultBox(), 0, 2);
        m.deleteAction()->trigger();
        QCOMPARE(w.resultBox()->toPlainText(), QStringLiteral("XY\nZf"));
        QCOMPARE(w.resultBox()->textCursor().position(), 0);

        m.selectAllAction()->trigger();
        // "XY\nZf" counts 5, as selectedText gives the break between paragraphs as one character.
        QCOMPARE(w.resultBox()->textCursor().selectedText().size(), 5);

        QCOMPARE(w.inputBox()->toPlainText(), QStringLiteral("untouched"));
        // A flag left set would make later items do nothing, as itemsWaitForARunningCommand shows.
        QVERIFY(!s.CommandBusy);
    }

    void pasteAfterTheClipboardLostItsTextRemovesTheSelection() {
        Session s;
        MainWindow w(s);
        s.MenuTarget = 1;
        w.inputBox()->setPlainText(QStringLiteral("abcdef"));
        // The session still claims text while the system clipboard is empty. The paste goes by the
        // latter: "cd" is replaced by nothing, and the caret stays at 2.
        s.ClipboardText = u"was there";
        QGuiApplication::clipboard()->clear();
        select(w.inputBox(), 2, 2);
        w.contextMenu()->pasteAction()->trigger();
        QCOMPARE(w.inputBox()->toPlainText(), QStringLiteral("abef"));
        QCOMPARE(w.inputBox()->textCursor().position(), 2);
    }

    void itemsWaitForARunningCommand() {
        Session s;
        MainWindow w(s);
        s.MenuTarget = 1;
        w.inputBox()->setPlainText(QStringLiteral("abcdef"));
        select(w.inputBox(), 0, 3);
        // Only the flag is set, no command runs; without it the delete would take out "abc".
        s.CommandBusy = true;
        w.contextMenu()->deleteAction()->trigger();
        QCOMPARE(w.inputBox()->toPlainText(), QStringLiteral("abcdef"));
    }

    void aReleaseOverABoxTargetsItAndTheRightButtonOpensTheMenu() {
        Session s;
        MainWindow w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        w.resultBox()->setEnabled(true);
        // Mouse events of a QPlainTextEdit arrive at its viewport, so the click is sent there.
        QTest::mouseClick(w.resultBox()->viewport(), Qt::LeftButton);
        QCOMPARE(s.MenuTarget, 2);
        QCOMPARE(s.ClipboardText, Text(u"clip"));
        QTest::mouseClick(w.inputBox()->viewport(), Qt::RightButton);
        QCOMPARE(s.MenuTarget, 1);
        // Retried while events are processed, so the menu need not be visible the moment the click
        // returns.
        QTRY_VERIFY(w.contextMenu()->isVisible());
        QVERIFY(w.contextMenu()->pasteAction()->isEnabled());
        w.contextMenu()->close();
    }

    // A disabled box (the result box as start-up leaves it; every box while
    // a command runs) takes no menu, no paste and no click of its own.
    void aDisabledBoxTakesNoMenuPasteOrClick() {
        Session s;
        MainWindow w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        QVERIFY(!w.resultBox()->isEnabled());

        // Starts at the other box, so that a click wrongly retargeting the menu to 2 would show.
        s.MenuTarget = 1;
        QTest::mouseClick(w.resultBox()->viewport(), Qt::RightButton);
        QVERIFY(!w.contextMenu()->isVisible());
        QCOMPARE(s.MenuTarget, 1);

        // An item still aimed at it (the menu last opened over it before it
        // was disabled) does nothing: the copy and reset buttons stay off.
        s.MenuTarget = 2;
        s.ClipboardText = u"clip";
        w.contextMenu()->pasteAction()->trigger();
        QVERIFY(w.resultBox()->toPlainText().isEmpty());
        QVERIFY(!w.copyResultButton()->isEnabled());
        QVERIFY(!w.resetResultButton()->isEnabled());

        // During a command no click on a locked box touches the status line.
        w.resultBox()->setPlainText(QStringLiteral("result"));
        s.CommandBusy = true;
        w.lockForCommand(false);
        const QString running = QStringLiteral("暗号化中…");
        w.statusLine()->setText(running);
        // The key box is a line edit without a viewport and takes clicks itself; the cast gives
        // the list a single element type.
        for (QWidget* target : {w.inputBox()->viewport(), w.resultBox()->viewport(),
                                static_cast<QWidget*>(w.keyBox())}) {
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
                // Neither box's number, and set afresh for each click, so any retargeting shows.
                s.MenuTarget = 0;
                QTest::mouseClick(target, button);
                QCOMPARE(w.statusLine()->text(), running);
                QVERIFY(!w.contextMenu()->isVisible());
                QCOMPARE(s.MenuTarget, 0);
            }
        }
        // Set by hand above, so no command's end will clear it.
        s.CommandBusy = false;
    }
};

// Supplies main with a QApplication; the moc file is included because the Q_OBJECT class is
// defined in this source file.
QTEST_MAIN(ContextMenuTest)
#include "context_menu_test.moc"
