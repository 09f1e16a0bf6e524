// The notice window and the wait window as the user sees them: caption,
// controls and layout, topmost, the read-only notice, the check box, the close
// button that respects a running command, and closing the wait window.

#include "app/MainWindow.h"
#include "app/Twips.h"
#include "app/startup/qt/NoticeWindow.h"
#include "app/startup/qt/QtStartupWindows.h"
#include "app/startup/qt/WaitWindow.h"
#include "gui/TextPrinting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace korimaru;

namespace {

QRect twipsRect(const QWidget& w, int left, int top, int width, int height) {
    const double dpi = w.logicalDpiX();
    return {twipsToPixels(left, dpi), twipsToPixels(top, dpi), twipsToPixels(width, dpi),
            twipsToPixels(height, dpi)};
}

} // namespace

class StartupWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void twipsRoundHalvesToEven() {
        QCOMPARE(twipsToPixels(10584, 96), 706); // 705.6
        QCOMPARE(twipsToPixels(6048, 96), 403);  // 403.2
        QCOMPARE(twipsToPixels(15, 96), 1);
        QCOMPARE(twipsToPixels(22, 48), 1); // 0.733…
        QCOMPARE(twipsToPixels(45, 48), 2); // 1.5 -> 2
        QCOMPARE(twipsToPixels(75, 48), 2); // 2.5 -> 2
    }

    void noticeWindowLayout() {
        Session s;
        NoticeWindow w(s, {});
        QCOMPARE(w.windowTitle(), QStringLiteral("korimaru  お知らせ"));
        QCOMPARE(w.objectName(), QStringLiteral("frmInfo"));
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QCOMPARE(w.minimumSize(), w.maximumSize()); // fixed size
        QCOMPARE(w.size(), twipsRect(w, 0, 0, 10584, 6048).size());

        QCOMPARE(w.text1()->geometry(), twipsRect(w, 240, 120, 10095, 5055));
        QVERIFY(w.text1()->isReadOnly());
        QCOMPARE(w.text1()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(w.text1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w.text1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        QCOMPARE(w.check1()->text(), QStringLiteral("お知らせを確認しました(&A)"));
        QCOMPARE(w.check1()->pos(), twipsRect(w, 240, 5400, 0, 0).topLeft());
        QVERIFY(w.check1()->width() >= w.check1()->sizeHint().width()); // caption shows whole
        QCOMPARE(w.command1()->text(), QStringLiteral("閉じる(&B)"));
        QCOMPARE(w.command1()->toolTip(), QStringLiteral("「お知らせ」を閉じます"));
        QCOMPARE(w.command1()->geometry(), twipsRect(w, 8280, 5280, 2055, 495));

        // Tab order: the box, the check box, the button.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.text1()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.check1()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.command1()));
    }

    // The notice opens active with the focus in its box, after the wait
    // window has gone. It stays so above the main window, which the road
    // shows after it, with the focus where the user has moved it meanwhile,
    // and takes its own access keys.
    void noticeOpensActiveAboveTheMainWindow() {
        Session s;
        MainWindow main(s);
        WaitWindow wait(s);
        QtStartupWindows windows(s, main, wait);
        s.NoticeText = u"お知らせです";
        windows.showWaitWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wait));
        windows.hideWaitWindow();
        windows.openNoticeWindow();
        NoticeWindow* notice = windows.noticeWindow();
        QVERIFY(notice != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(notice));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(notice->text1()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(notice->check1()));

        windows.showMainWindow();
        // The window system keeps a child above its parent.
        QCOMPARE(notice->windowHandle()->transientParent(), main.windowHandle());
        // Every activation the window system was asked for has come through.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(notice));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(notice->check1()));

        // An access key's click is animated: it lands a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(notice->check1()->isChecked());
        QVERIFY(s.NoticeAcknowledged);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
        QTRY_VERIFY(!notice->isVisible());
        QVERIFY(main.isVisible());
    }

    // A window system that maximises the notice, puts it in full screen or
    // minimises it (none of which it offers) gets it back shown, at its fixed
    // size.
    void noticeLeavesStatesItDoesNotAllow_data() {
        QTest::addColumn<Qt::WindowStates>("state");
        QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
        QTest::newRow("maximised") << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("minimised") << Qt::WindowStates(Qt::WindowMinimized);
    }

    void noticeLeavesStatesItDoesNotAllow() {
        QFETCH(Qt::WindowStates, state);
        Session s;
        NoticeWindow w(s, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize fixed = w.size();
        // As a window manager does it: on the native window.
        w.windowHandle()->setWindowStates(state);
        QTRY_COMPARE(w.windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QTRY_COMPARE(w.windowState(), Qt::WindowStates(Qt::WindowNoState));
        QTest::qWait(50);
        QCOMPARE(w.windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QVERIFY(w.isVisible());
        QTRY_COMPARE(w.size(), fixed);
        QCOMPARE(w.windowHandle()->geometry().size(), fixed);
    }

    // Enter on the focused close button presses it, as Space does. On the
    // check box it ticks nothing: Space does that.
    void enterPressesTheCloseButton() {
        Session s;
        int closings = 0;
        NoticeWindow w(s, [&closings] { ++closings; });
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.check1()->setFocus();
        QTest::keyClick(w.check1(), Qt::Key_Return);
        QVERIFY(!w.check1()->isChecked());
        QVERIFY(w.isVisible());

        w.command1()->setFocus();
        QTest::keyClick(w.command1(), Qt::Key_Return);
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(closings, 1);
    }

    void noticeIsPlainTextAndCannotBeEdited() {
        Session s;
        NoticeWindow w(s, {});
        const Text notice = u"<b>太字ではない</b>\r\n二行目 &amp;";
        s.NoticeText = notice;
        w.setNotice(notice);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.text1()->toPlainText(), QStringLiteral("<b>太字ではない</b>\n二行目 &amp;"));
        w.text1()->setFocus();
        QTest::keyClicks(w.text1(), QStringLiteral("xyz"));
        QTest::keyClick(w.text1(), Qt::Key_Backspace);
        QTest::keyClick(w.text1(), Qt::Key_Delete);
        QCOMPARE(w.text1()->toPlainText(), QStringLiteral("<b>太字ではない</b>\n二行目 &amp;"));
    }

    void checkBoxFollowsAcknowledgement() {
        Session s;
        NoticeWindow w(s, {});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.check1(), Qt::LeftButton);
        QVERIFY(s.NoticeAcknowledged);
        QTest::mouseClick(w.check1(), Qt::LeftButton);
        QVERIFY(!s.NoticeAcknowledged);
    }

    void closeButtonWaitsForARunningCommandButTheCloseBoxDoesNot() {
        Session s;
        int closings = 0;
        NoticeWindow w(s, [&closings] { ++closings; });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        s.CommandBusy = true;
        QTest::mouseClick(w.command1(), Qt::LeftButton);
        QVERIFY(w.isVisible());
        QCOMPARE(closings, 0);

        s.CommandBusy = false;
        QTest::mouseClick(w.command1(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(closings, 1);
        QVERIFY(!s.CommandBusy);
        QVERIFY(w.closing());

        // Its closing runs once, however often the window is closed.
        w.show();
        w.close();
        QCOMPARE(closings, 1);

        // The close box is not held back by a running command.
        Session s2;
        int closings2 = 0;
        NoticeWindow w2(s2, [&closings2] { ++closings2; });
        w2.show();
        s2.CommandBusy = true;
        w2.close();
        QCOMPARE(closings2, 1);
        QVERIFY(s2.CommandBusy); // not the close box's to release
    }

    void waitWindowLayout() {
        Session s;
        WaitWindow w(s);
        QCOMPARE(w.windowTitle(), QStringLiteral("korimaru"));
        QCOMPARE(w.objectName(), QStringLiteral("frmMenu"));
        const Qt::WindowFlags flags = w.windowFlags();
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool); // narrow caption, no task-bar entry
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QCOMPARE(w.size(), twipsRect(w, 0, 0, 6768, 1200).size());
        QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::white));

        QCOMPARE(w.label1()->text(), QStringLiteral("お待ち下さい…"));
        QVERIFY(w.label1()->styleSheet().contains(QStringLiteral("rgb(0, 255, 0)")));
        QCOMPARE(w.label1()->font().pointSizeF(), 26.4);
        QCOMPARE(w.label1()->geometry(), twipsRect(w, 1440, 278, 3855, 615));
        QVERIFY(w.label2()->styleSheet().contains(QStringLiteral("rgb(0, 0, 192)")));
        QCOMPARE(w.label2()->alignment(), Qt::AlignCenter);
        QCOMPARE(w.label2()->geometry(), twipsRect(w, 1200, 943, 4335, 255));
        // Both labels inside the client area.
        QVERIFY(w.rect().contains(w.label2()->geometry()));

        w.setStatus(QStringLiteral("サーバーにアクセスしています…"));
        QCOMPARE(w.label2()->text(), QStringLiteral("サーバーにアクセスしています…"));
    }

    void closingTheWaitWindowEndsTheProgram() {
        Session s;
        WaitWindow w(s);
        QSignalSpy closed(&w, &WaitWindow::closedByUser);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(s.ShuttingDown);
        QVERIFY(s.QuitRequested);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(StartupWindowsTest)
#include "startup_windows_test.moc"
