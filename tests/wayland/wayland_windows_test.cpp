// The start-up road and its windows on a real Wayland compositor (run by
// run_wayland_test.sh inside a headless weston): the road reaches the main
// window with the notice above it, and no maximised, full-screen or
// minimised state, asked for as Qt's own title bar asks for it, ends the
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
#include "platform/Cp932.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <map>

using namespace korimaru;

namespace {

class ScriptedHttp final : public HttpClient {
public:
    std::map<std::string, HttpResponse> answers;

    HttpResponse get(const std::string& url, const HttpRequestOptions&) override {
        const auto it = answers.find(url);
        return it == answers.end() ? HttpResponse{} : it->second;
    }
};

class FirstSite final : public RandomSource {
public:
    float nextSingle() override { return 0.0f; }
};

bool buildTablesQuickly(Session& s, UiPort&) {
    s.DataFormLoaded = true;
    s.TablesBuilt = true;
    s.TableFormClosed = true;
    return true;
}

constexpr LocalDateTime PcNow =
    std::chrono::local_days{std::chrono::year{2024} / 5 / 10} + std::chrono::hours{12};

// The program's windows after a start-up road that brought a notice.
struct Program {
    QTemporaryDir folder;
    Session s;
    MainWindow main{s};
    WaitWindow wait{s};
    QtStartupWindows windows{s, main, wait};
    ScriptedHttp http;
    FixedLocalClock clock{PcNow};
    FirstSite random;
    DiskFileStore files;
    StartupContext c{main.ui(),
                     windows,
                     http,
                     clock,
                     random,
                     files,
                     {},
                     folder.path().toStdString(),
                     [] { return false; },
                     &buildTablesQuickly};

    Program() {
        windows.setNoticeClosing([this] { NoticeWindowClosing(s, c); });
        HttpResponse date;
        date.received = true;
        date.status = 200;
        date.headers = {{"Date", "Fri, 10 May 2024 03:00:00 GMT"}};
        http.answers[c.settings.clockSites[0]] = date;
        HttpResponse page;
        page.received = true;
        page.status = 200;
        page.contentType = "text/html; charset=Shift_JIS";
        page.body = toCp932(u"<BODY>korimaruお知らせ：本日<BR>メンテナンス<BR><BR></BODY>").value();
        http.answers[c.settings.page] = page;
    }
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
        // Fixed for the window system too once more.
        QCOMPARE(window.windowHandle()->minimumSize(), fixed);
        QCOMPARE(window.windowHandle()->maximumSize(), fixed);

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

    // The notice still works after all that, and the program ends normally.
    void noticeClosesAndTheMainWindowStays() {
        QTest::mouseClick(notice().check1(), Qt::LeftButton);
        notice().close();
        QVERIFY(!notice().isVisible());
        QVERIFY(p->main.isVisible());
        QVERIFY(p->s.NoticeAcknowledged);
        letTheCompositorAnswer(p->main);
    }
};

QTEST_MAIN(WaylandWindowsTest)
#include "wayland_windows_test.moc"
