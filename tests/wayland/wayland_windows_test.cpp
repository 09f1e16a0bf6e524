// The start-up road and its windows on a real Wayland compositor (run by
// run_wayland_test.sh inside a weston of its own): the road reaches the main
// window with the notice above it, and no maximised, full-screen or
// minimised state, asked for as Qt's own title bar asks for it or put by
// the compositor's own keys, and no resizing by the compositor, ends the
// program, loses what was typed or leaves a window out of its fixed size.
//
// A protocol error ends this process at once (Qt exits when the compositor
// cuts the connection), so every case waits until the compositor has seen
// the window drawn again after the change.

#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/Translations.h"
#include "app/startup/NoticeLog.h"
#include "app/startup/StartupContext.h"
#include "app/startup/StartupRoad.h"
#include "app/startup/qt/NoticeWindow.h"
#include "app/startup/qt/QtStartupWindows.h"
#include "app/startup/qt/WaitWindow.h"
#include "gui/QtRoadFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <map>
#include <optional>

using namespace korimaru;

namespace {

// Qt's own title bars turned off (run_wayland_test.sh --no-qt-title-bars).
bool qtTitleBarsOff() {
    return qEnvironmentVariableIntValue("QT_WAYLAND_DISABLE_WINDOWDECORATION") != 0;
}

// The program's windows after a start-up road that brought a notice.
struct Program : korimaru::testing::QtRoad {
    Program() { servePage(u"<BODY>korimaruお知らせ：本日<BR>メンテナンス<BR><BR></BODY>"); }
};

// Waits until the compositor has had a frame of `window` after its last
// change: a commit that breaks the protocol is answered by the compositor
// cutting the connection, which ends this process here.
void letTheCompositorAnswer(QWidget& window) {
    for (int i = 0; i < 5; ++i) {
        window.update();
        QTest::qWait(60);
    }
}

// The largest size a window took while watched.
struct SizeWatch : QObject {
    QWidget& window;
    QSize size;
    explicit SizeWatch(QWidget& w) : window(w), size(w.size()) { w.installEventFilter(this); }
    ~SizeWatch() override { window.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            size = size.expandedTo(static_cast<QResizeEvent*>(event)->size());
        }
        return false;
    }
};

// Runs xdotool on the X server that weston's window stands on: the
// compositor's own keyboard and pointer, used as a user uses them. False
// where there is none (weston headless) or xdotool failed.
bool xdotool(const QStringList& arguments) {
    const QString display = qEnvironmentVariable("KORIMARU_WAYLAND_KEYS_DISPLAY");
    if (display.isEmpty()) {
        return false;
    }
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
           xdotool.exitCode() == 0;
}

// Presses `keys` (one chord, or several separated by blanks, 1 ms apart)
// for the compositor's own key bindings.
bool pressCompositorKeys(const QString& keys) {
    return xdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("1")} +
        keys.split(QLatin1Char(' ')));
}

// Where the pointer last stood in a window, in the window's coordinates.
struct PointerWatch : QObject {
    QWindow& window;
    std::optional<QPointF> position;
    explicit PointerWatch(QWindow& w) : window(w) { w.installEventFilter(this); }
    ~PointerWatch() override { window.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            position = static_cast<QSinglePointEvent*>(event)->position();
        }
        return false;
    }
};

// What this program has told the compositor so far (the protocol log that
// run_wayland_test.sh keeps).
QByteArray protocolLog() {
    QFile log(qEnvironmentVariable("KORIMARU_WAYLAND_LOG"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

// The toplevels given a parent (the notice, the only window with one) in
// `log`.
qsizetype parentsSet(const QByteArray& log) {
    static const QRegularExpression setParent(
        QStringLiteral(R"(xdg_toplevel@\d+\.set_parent\(xdg_toplevel@\d+\))"));
    return QString::fromLatin1(log).count(setParent);
}

} // namespace

class WaylandWindowsTest : public QObject {
    Q_OBJECT

    Program* p = nullptr;
    QSize mainSize;
    QSize noticeSize;

    NoticeWindow& notice() { return *p->windows.noticeWindow(); }

    void maximiseByCompositorKey(QWidget& window, QSize fixed) {
        if (qEnvironmentVariableIsEmpty("KORIMARU_WAYLAND_KEYS_DISPLAY")) {
            QSKIP("weston runs without a keyboard here (no X server for its window)");
        }
        // weston's keys for maximising and for full screen; each acts on the
        // window that has the keyboard. The pair comes 1 ms apart: the second
        // state is asked for while the program leaves the first.
        for (const char* keys : {"super+shift+m", "super+shift+f", "super+shift+m",
                                 "super+shift+f super+shift+m", "super+shift+m super+shift+f"}) {
            QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
            SizeWatch largest(window);
            QVERIFY(pressCompositorKeys(QString::fromLatin1(keys)));
            QTRY_VERIFY2(largest.size.width() > fixed.width() &&
                             largest.size.height() > fixed.height(),
                         keys);
            QTRY_VERIFY2(window.windowHandle()->windowStates() == Qt::WindowNoState &&
                             window.size() == fixed,
                         keys);
            letTheCompositorAnswer(window);
            QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
            QCOMPARE(window.size(), fixed);
            QVERIFY(p->main.isVisible());
            QCOMPARE(p->main.inputBox()->toPlainText(), QStringLiteral("消えてはならない文"));
        }
    }

private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
                 qPrintable(QGuiApplication::platformName()));
        installJapaneseTranslations(*QCoreApplication::instance());
        p = new Program;
        QCOMPARE(StartupRoad(p->s, p->c), StartupOutcome::Ready);
        QVERIFY(QTest::qWaitForWindowExposed(&p->main));
        QVERIFY(p->windows.noticeWindow() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(&notice()));
        mainSize = p->main.size();
        noticeSize = notice().size();
        // weston draws no title bars: Qt draws its own, with a maximise
        // button, unless told not to.
        QCOMPARE(p->main.windowHandle()->frameMargins().isNull(), qtTitleBarsOff());
        QCOMPARE(p->main.statusLine()->text(),
                 QStringLiteral("上部テキストに文字を入力して下さい。"));
        p->main.inputBox()->insertPlainText(QStringLiteral("消えてはならない文"));
    }

    void cleanupTestCase() { delete p; }

    void roadEndsWithTheNoticeAboveTheMainWindow() {
        QVERIFY(p->main.isVisible());
        QVERIFY(notice().isVisible());
        QVERIFY(!p->wait.isVisible());
        // A compositor keeps a child above its parent.
        QCOMPARE(notice().windowHandle()->transientParent(), p->main.windowHandle());
        // The compositor has been told.
        QVERIFY2(parentsSet(protocolLog()) == 1, protocolLog().right(2000).constData());
        letTheCompositorAnswer(notice());
    }

    // As Qt's title bar asks for it: on the native window.
    void noStateEndsTheProgram_data() {
        QTest::addColumn<bool>("onNotice");
        QTest::addColumn<Qt::WindowStates>("state");
        for (const bool onNotice : {false, true}) {
            const char* window = onNotice ? "notice" : "main";
            QTest::addRow("%s maximised", window)
                << onNotice << Qt::WindowStates(Qt::WindowMaximized);
            QTest::addRow("%s full screen", window)
                << onNotice << Qt::WindowStates(Qt::WindowFullScreen);
            QTest::addRow("%s maximised again", window)
                << onNotice << Qt::WindowStates(Qt::WindowMaximized);
        }
    }

    void noStateEndsTheProgram() {
        QFETCH(bool, onNotice);
        QFETCH(Qt::WindowStates, state);
        QWidget& window = onNotice ? static_cast<QWidget&>(notice()) : p->main;
        const QSize fixed = onNotice ? noticeSize : mainSize;

        SizeWatch largest(window);
        window.windowHandle()->setWindowStates(state);
        // The compositor's state comes (the window takes the compositor's
        // size for it), and goes again.
        QTRY_VERIFY(largest.size.width() > fixed.width() && largest.size.height() > fixed.height());
        QTRY_VERIFY(window.windowHandle()->windowStates() == Qt::WindowNoState &&
                    window.windowState() == Qt::WindowNoState && window.size() == fixed);
        letTheCompositorAnswer(window);
        QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(window.size(), fixed);
        // The widget keeps its fixed size. Where the compositor draws no
        // title bar (weston: Qt draws its own, or none at all), the window
        // system's limits stay lifted, so that a state the compositor puts
        // is answered at its size; elsewhere they are fixed once more.
        QCOMPARE(window.minimumSize(), fixed);
        QCOMPARE(window.maximumSize(), fixed);
        const bool ownFrame = !window.windowHandle()->frameMargins().isNull() || qtTitleBarsOff();
        QCOMPARE(window.windowHandle()->minimumSize(), ownFrame ? QSize(0, 0) : fixed);
        QCOMPARE(window.windowHandle()->maximumSize(),
                 ownFrame ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : fixed);

        QVERIFY(p->main.isVisible());
        QVERIFY(notice().isVisible());
        QCOMPARE(p->main.inputBox()->toPlainText(), QStringLiteral("消えてはならない文"));
        QCOMPARE(notice().windowHandle()->transientParent(), p->main.windowHandle());
    }

    // The notice has no minimise button of its own; minimised through Qt's
    // title bar, it is mapped again at once, still the main window's child.
    void minimisedNoticeComesBack() {
        int shown = 0;
        struct ShowCounter : QObject {
            int& count;
            explicit ShowCounter(int& c) : count(c) {}
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Show) {
                    ++count;
                }
                return false;
            }
        } counter(shown);
        notice().installEventFilter(&counter);
        const qsizetype before = parentsSet(protocolLog());
        notice().windowHandle()->setWindowStates(Qt::WindowMinimized);
        QTRY_COMPARE(shown, 1);
        QVERIFY(QTest::qWaitForWindowExposed(&notice()));
        letTheCompositorAnswer(notice());
        notice().removeEventFilter(&counter);
        QVERIFY(notice().isVisible());
        QCOMPARE(notice().windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QCOMPARE(notice().windowHandle()->transientParent(), p->main.windowHandle());
        QCOMPARE(parentsSet(protocolLog()), before + 1);
    }

    // The compositor's own keys for maximising the focused window or making
    // it full screen (weston: Super+Shift+M, Super+Shift+F) put it in that
    // state without the program asking, and Qt answers before the program
    // hears of it: the notice comes back at its fixed size, and nothing ends
    // the program.
    void compositorsMaximiseKeyOnTheNotice() { maximiseByCompositorKey(notice(), noticeSize); }

    // The notice still works after all that, and the program ends normally.
    void noticeClosesAndTheMainWindowStays() {
        QTest::mouseClick(notice().check1(), Qt::LeftButton);
        notice().close();
        QVERIFY(!notice().isVisible());
        QVERIFY(p->main.isVisible());
        QVERIFY(p->s.NoticeAcknowledged);
        letTheCompositorAnswer(p->main);
    }

    // The same keys on the main window, once it has the keyboard.
    void compositorsMaximiseKeyOnTheMainWindow() { maximiseByCompositorKey(p->main, mainSize); }

    // The compositor resizes the window itself when asked to (weston: the
    // right mouse button dragged with Super held): the window comes back at
    // its fixed size.
    void draggedByTheCompositorComesBack() {
        if (qEnvironmentVariableIsEmpty("KORIMARU_WAYLAND_KEYS_DISPLAY")) {
            QSKIP("weston runs without a pointer here (no X server for its window)");
        }
        QWindow& window = *p->main.windowHandle();
        // Where the pointer meets the main window (weston puts it anywhere)
        // tells where the window stands.
        PointerWatch pointer(window);
        QPoint at;
        for (int move = 0; move < 20 && !pointer.position; ++move) {
            at = QPoint(100 + move % 5 * 200, 100 + move / 5 % 4 * 180);
            QVERIFY(xdotool(
                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
            for (int wait = 0; wait < 10 && !pointer.position; ++wait) {
                QTest::qWait(50);
            }
        }
        QVERIFY(pointer.position.has_value());
        const QMargins frame = window.frameMargins();
        const QPoint origin = at - pointer.position->toPoint() - QPoint(frame.left(), frame.top());
        const QSize whole = window.size().grownBy(frame);
        // weston resizes at the edges of the third the pointer stands in.
        const QPoint corner = origin + QPoint(whole.width() * 9 / 10, whole.height() * 9 / 10);
        SizeWatch largest(p->main);
        QVERIFY(xdotool({QStringLiteral("mousemove"),
                         QString::number(corner.x()),
                         QString::number(corner.y()),
                         QStringLiteral("keydown"),
                         QStringLiteral("super"),
                         QStringLiteral("mousedown"),
                         QStringLiteral("3"),
                         QStringLiteral("mousemove_relative"),
                         QStringLiteral("30"),
                         QStringLiteral("20"),
                         QStringLiteral("sleep"),
                         QStringLiteral("0.2"),
                         QStringLiteral("mousemove_relative"),
                         QStringLiteral("30"),
                         QStringLiteral("20"),
                         QStringLiteral("sleep"),
                         QStringLiteral("0.2"),
                         QStringLiteral("mouseup"),
                         QStringLiteral("3"),
                         QStringLiteral("keyup"),
                         QStringLiteral("super")}));
        QTRY_VERIFY(largest.size.width() > mainSize.width() &&
                    largest.size.height() > mainSize.height());
        QTRY_COMPARE(p->main.size(), mainSize);
        letTheCompositorAnswer(p->main);
        QCOMPARE(p->main.size(), mainSize);
        QCOMPARE(window.size(), mainSize);
        QCOMPARE(p->main.inputBox()->toPlainText(), QStringLiteral("消えてはならない文"));
    }
};

QTEST_MAIN(WaylandWindowsTest)
#include "wayland_windows_test.moc"
