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
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <map>
#include <memory>
#include <optional>
#include <vector>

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

// Where `windows` stand on the compositor's screen, as far as they show: the
// pointer goes over a grid, and a window it meets tells where, in its own
// coordinates. A window not met anywhere (covered) has no place.
std::map<QWindow*, QPoint> placesByPointer(const std::vector<QWindow*>& windows) {
    std::map<QWindow*, QPoint> places;
    std::vector<std::unique_ptr<PointerWatch>> watches;
    for (QWindow* w : windows) {
        watches.push_back(std::make_unique<PointerWatch>(*w));
    }
    for (int y = 30; y < 768 && places.size() < windows.size(); y += 70) {
        for (int x = 30; x < 1024 && places.size() < windows.size(); x += 70) {
            for (auto& w : watches) {
                w->position.reset();
            }
            if (!xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)})) {
                return places;
            }
            QTest::qWait(25);
            for (auto& w : watches) {
                if (w->position && places.count(&w->window) == 0) {
                    places[&w->window] = QPoint(x, y) - w->position->toPoint();
                }
            }
        }
    }
    return places;
}

// The window the pointer meets at `at` (on the compositor's screen), of
// `windows`; none where it meets none of them.
QWindow* windowAt(QPoint at, const std::vector<QWindow*>& windows) {
    std::vector<std::unique_ptr<PointerWatch>> watches;
    for (QWindow* w : windows) {
        watches.push_back(std::make_unique<PointerWatch>(*w));
    }
    // From outside both, so that the one met reports its entering.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1023"), QStringLiteral("767")});
    QTest::qWait(50);
    for (auto& w : watches) {
        w->position.reset();
    }
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    for (int wait = 0; wait < 20; ++wait) {
        for (auto& w : watches) {
            if (w->position) {
                return &w->window;
            }
        }
        QTest::qWait(25);
    }
    return nullptr;
}

// A window's whole place on the screen, its frame (Qt's title bar) included.
QRect wholePlace(QWindow& window, QPoint origin) {
    return QRect(origin, window.size()).marginsAdded(window.frameMargins());
}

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

    // Each state asked for as Qt's own title bar asks for it, on the native
    // window: the compositor's state comes (the window takes the
    // compositor's size for it), and goes again.
    void statesComeBack(QWidget& window, QSize fixed) {
        for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
            SizeWatch largest(window);
            window.windowHandle()->setWindowStates(state);
            QTRY_VERIFY2(largest.size.width() > fixed.width() &&
                             largest.size.height() > fixed.height(),
                         qPrintable(window.objectName()));
            QTRY_VERIFY2(window.windowHandle()->windowStates() == Qt::WindowNoState &&
                             window.size() == fixed,
                         qPrintable(window.objectName()));
            letTheCompositorAnswer(window);
            QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
            QCOMPARE(window.size(), fixed);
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

    // The notice, mapped again after the main window as the newest window,
    // stands above it and has the keyboard; it is not the main window's
    // child, which would keep the keyboard from the main window (weston).
    void roadEndsWithTheNoticeAboveTheMainWindow() {
        QVERIFY(p->main.isVisible());
        QVERIFY(notice().isVisible());
        QVERIFY(!p->wait.isVisible());
        QCOMPARE(notice().windowHandle()->transientParent(), nullptr);
        QVERIFY2(parentsSet(protocolLog()) == 0, protocolLog().right(2000).constData());
        QTRY_COMPARE(QGuiApplication::focusWindow(), notice().windowHandle());
        letTheCompositorAnswer(notice());
        if (qEnvironmentVariableIsEmpty("KORIMARU_WAYLAND_KEYS_DISPLAY")) {
            QSKIP("weston runs without a pointer here (no X server for its window)");
        }
        QWindow* both[] = {p->main.windowHandle(), notice().windowHandle()};
        const std::vector<QWindow*> windows(std::begin(both), std::end(both));
        const auto places = placesByPointer(windows);
        QVERIFY(places.count(p->main.windowHandle()) == 1);
        QVERIFY(places.count(notice().windowHandle()) == 1);
        const QRect overlap =
            wholePlace(*p->main.windowHandle(), places.at(p->main.windowHandle()))
                .intersected(QRect(places.at(notice().windowHandle()), notice().size()));
        if (overlap.isEmpty()) {
            QSKIP("weston put the two windows apart: neither stands above the other");
        }
        QCOMPARE(windowAt(overlap.center(), windows), notice().windowHandle());
    }

    // With the notice open, a click into the main window's upper box gives
    // the main window the keyboard, and what is typed reaches the box; a
    // click on the notice gives the keyboard back to it.
    void clickGivesTheKeyboardToTheWindowClicked() {
        if (qEnvironmentVariableIsEmpty("KORIMARU_WAYLAND_KEYS_DISPLAY")) {
            QSKIP("weston runs without a pointer here (no X server for its window)");
        }
        QVERIFY(notice().isVisible());
        QTRY_COMPARE(QGuiApplication::focusWindow(), notice().windowHandle());
        QWindow* both[] = {p->main.windowHandle(), notice().windowHandle()};
        const auto places =
            placesByPointer(std::vector<QWindow*>(std::begin(both), std::end(both)));
        QVERIFY(places.count(p->main.windowHandle()) == 1);
        QVERIFY(places.count(notice().windowHandle()) == 1);
        const QRect noticeWhole =
            wholePlace(*notice().windowHandle(), places.at(notice().windowHandle()));
        const QRect box(places.at(p->main.windowHandle()) + p->main.inputBox()->pos(),
                        p->main.inputBox()->size());
        std::optional<QPoint> at;
        for (int y = box.top() + 10; y < box.bottom() && !at; y += 10) {
            for (int x = box.left() + 10; x < box.right() && !at; x += 10) {
                if (!noticeWhole.contains(x, y)) {
                    at = QPoint(x, y);
                }
            }
        }
        if (!at) {
            QSKIP("weston put the notice over the whole upper box");
        }
        const QString before = p->main.inputBox()->toPlainText();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(at->x()),
                         QString::number(at->y()), QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(QGuiApplication::focusWindow(), p->main.windowHandle());
        QTRY_VERIFY(p->main.inputBox()->hasFocus());
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("abc")}));
        QTRY_COMPARE(p->main.inputBox()->toPlainText().size(), before.size() + 3);
        QVERIFY(p->main.inputBox()->toPlainText().contains(QStringLiteral("abc")));
        p->main.inputBox()->setPlainText(before);

        // Back on the notice, where the main window (now on top) does not
        // cover it.
        const QRect mainWhole =
            wholePlace(*p->main.windowHandle(), places.at(p->main.windowHandle()));
        const QRect noticeBox(places.at(notice().windowHandle()) + notice().text1()->pos(),
                              notice().text1()->size());
        std::optional<QPoint> onNotice;
        for (int y = noticeBox.top() + 10; y < noticeBox.bottom() && !onNotice; y += 10) {
            for (int x = noticeBox.left() + 10; x < noticeBox.right() && !onNotice; x += 10) {
                if (!mainWhole.contains(x, y)) {
                    onNotice = QPoint(x, y);
                }
            }
        }
        if (!onNotice) {
            QSKIP("weston put the main window over the whole notice box");
        }
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(onNotice->x()),
                         QString::number(onNotice->y()), QStringLiteral("click"),
                         QStringLiteral("1")}));
        QTRY_COMPARE(QGuiApplication::focusWindow(), notice().windowHandle());
        letTheCompositorAnswer(p->main);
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
    }

    // The notice has no minimise button of its own; minimised through Qt's
    // title bar, it is mapped again at once, on top and with the keyboard.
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
        notice().windowHandle()->setWindowStates(Qt::WindowMinimized);
        QTRY_COMPARE(shown, 1);
        QVERIFY(QTest::qWaitForWindowExposed(&notice()));
        letTheCompositorAnswer(notice());
        notice().removeEventFilter(&counter);
        QVERIFY(notice().isVisible());
        QCOMPARE(notice().windowHandle()->windowStates(), Qt::WindowStates(Qt::WindowNoState));
        QTRY_COMPARE(QGuiApplication::focusWindow(), notice().windowHandle());
        QVERIFY(notice().isActiveWindow());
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

    // The windows of fixed size that come and go hold the same: the wait
    // window of the start, and a message box over the main window.
    void waitWindowComesBack() {
        p->wait.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p->wait));
        const QSize fixed = p->wait.size();
        statesComeBack(p->wait, fixed);
        if (!qEnvironmentVariableIsEmpty("KORIMARU_WAYLAND_KEYS_DISPLAY")) {
            maximiseByCompositorKey(p->wait, fixed);
        }
        p->wait.hide();
        letTheCompositorAnswer(p->main);
    }

    // A window laid out again once it shows (its fonts fitted to the screen
    // when the frame is told) gives the window system its new fixed size:
    // where the limits are lifted for the compositor's own keys, they stay
    // lifted.
    void laidOutAgainKeepsTheLimitsLifted() {
        p->wait.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p->wait));
        const QWindow& handle = *p->wait.windowHandle();
        if (handle.frameMargins().isNull() && !qtTitleBarsOff()) {
            QSKIP("the compositor draws the title bar: the limits are the fixed size");
        }
        const QSize fixed = p->wait.size();
        for (const QSize size : {fixed - QSize(8, 8), fixed}) {
            p->wait.setFixedSize(size);
            letTheCompositorAnswer(p->wait);
            QCOMPARE(handle.minimumSize(), QSize(0, 0));
            QCOMPARE(handle.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        }
        statesComeBack(p->wait, fixed);
        p->wait.hide();
        letTheCompositorAnswer(p->main);
    }

    void messageBoxComesBack() {
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            // Closed however the checks end, so that the test goes on.
            struct Close {
                QDialog* box;
                ~Close() { box->done(0); }
            } close{box};
            QVERIFY(QTest::qWaitForWindowExposed(box));
            const QSize fixed = box->size();
            statesComeBack(*box, fixed);
            if (!qEnvironmentVariableIsEmpty("KORIMARU_WAYLAND_KEYS_DISPLAY")) {
                maximiseByCompositorKey(*box, fixed);
            }
            checked = !QTest::currentTestFailed();
        });
        p->main.ui().showMessage(u"完了", MessageIcon::Information, MessageButtons::Ok);
        QVERIFY(checked);
        letTheCompositorAnswer(p->main);
    }
};

QTEST_MAIN(WaylandWindowsTest)
#include "wayland_windows_test.moc"
