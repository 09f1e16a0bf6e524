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
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

using namespace korimaru;

namespace {

void select(QPlainTextEdit* box, int start, int length) {
    QTextCursor c = box->textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    box->setTextCursor(c);
}

struct States {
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
        QVERIFY((statesOf(m) == States{false, false, false, false, false})); // empty box

        w.text1()->setPlainText(QStringLiteral("abcd"));
        s.ClipboardText = u"x";
        select(w.text1(), 2, 0);
        m.updateStates();
        QVERIFY((statesOf(m) == States{false, false, true, false, true}));
        select(w.text1(), 1, 2);
        m.updateStates();
        QVERIFY((statesOf(m) == States{true, true, true, true, true}));
        select(w.text1(), 0, 4);
        m.updateStates();
        QVERIFY((statesOf(m) == States{true, true, true, true, false})); // all selected
    }

    void itemsEditTheBoxItWasOpenedOn() {
        Session s;
        MainWindow w(s);
        ContextMenu& m = *w.contextMenu();
        s.MenuTarget = 2;
        w.text1()->setPlainText(QStringLiteral("untouched"));
        w.text2()->setPlainText(QStringLiteral("abcdef"));

        select(w.text2(), 1, 2);
        m.copyAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
        QCOMPARE(w.text2()->toPlainText(), QStringLiteral("abcdef"));
        QVERIFY(!w.text2()->textCursor().hasSelection());
        QCOMPARE(w.text2()->textCursor().position(), 3);

        select(w.text2(), 1, 2);
        m.cutAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
        QCOMPARE(w.text2()->toPlainText(), QStringLiteral("adef"));
        QCOMPARE(w.text2()->textCursor().position(), 1);

        QGuiApplication::clipboard()->setText(QStringLiteral("XY\nZ"));
        select(w.text2(), 2, 1);
        m.pasteAction()->trigger();
        QCOMPARE(w.text2()->toPlainText(), QStringLiteral("adXY\nZf"));
        QCOMPARE(w.text2()->textCursor().position(), 2 + 4);
        QCOMPARE(s.ClipboardText, Text(u"XY\r\nZ"));

        select(w.text2(), 0, 2);
        m.deleteAction()->trigger();
        QCOMPARE(w.text2()->toPlainText(), QStringLiteral("XY\nZf"));
        QCOMPARE(w.text2()->textCursor().position(), 0);

        m.selectAllAction()->trigger();
        QCOMPARE(w.text2()->textCursor().selectedText().size(), 5);

        QCOMPARE(w.text1()->toPlainText(), QStringLiteral("untouched"));
        QVERIFY(!s.CommandBusy);
    }

    void pasteAfterTheClipboardLostItsTextRemovesTheSelection() {
        Session s;
        MainWindow w(s);
        s.MenuTarget = 1;
        w.text1()->setPlainText(QStringLiteral("abcdef"));
        s.ClipboardText = u"was there";
        QGuiApplication::clipboard()->clear();
        select(w.text1(), 2, 2);
        w.contextMenu()->pasteAction()->trigger();
        QCOMPARE(w.text1()->toPlainText(), QStringLiteral("abef"));
        QCOMPARE(w.text1()->textCursor().position(), 2);
    }

    void itemsWaitForARunningCommand() {
        Session s;
        MainWindow w(s);
        s.MenuTarget = 1;
        w.text1()->setPlainText(QStringLiteral("abcdef"));
        select(w.text1(), 0, 3);
        s.CommandBusy = true;
        w.contextMenu()->deleteAction()->trigger();
        QCOMPARE(w.text1()->toPlainText(), QStringLiteral("abcdef"));
    }

    void aReleaseOverABoxTargetsItAndTheRightButtonOpensTheMenu() {
        Session s;
        MainWindow w(s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        QTest::mouseClick(w.text2()->viewport(), Qt::LeftButton);
        QCOMPARE(s.MenuTarget, 2);
        QCOMPARE(s.ClipboardText, Text(u"clip"));
        QTest::mouseClick(w.text1()->viewport(), Qt::RightButton);
        QCOMPARE(s.MenuTarget, 1);
        QTRY_VERIFY(w.contextMenu()->isVisible());
        QVERIFY(w.contextMenu()->pasteAction()->isEnabled());
        w.contextMenu()->close();
    }
};

QTEST_MAIN(ContextMenuTest)
#include "context_menu_test.moc"
