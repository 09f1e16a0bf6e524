// The start-up road over the real Qt windows (main, wait and notice window),
// with a scripted HTTP client: what the user sees at the end of the road, a
// remote stop's message, and closing the wait window in the middle (also
// during a real request that stalls).

#include "app/LineEnds.h"
#include "app/MainWindow.h"
#include "app/QtUi.h"
#include "app/Translations.h"
#include "app/startup/NoticeLog.h"
#include "app/startup/StartupContext.h"
#include "app/startup/StartupMessages.h"
#include "app/startup/StartupPage.h"
#include "app/startup/StartupRoad.h"
#include "app/startup/qt/QtStartupWindows.h"
#include "app/startup/qt/WaitWindow.h"
#include "gui/QtRoadFixture.h"
#include "gui/TextPrinting.h"
#include "platform/Cp932.h"
#include "support/SilentServer.h"
#include "tables/BuildStartupTables.h"
#include "tables/generated/HiddenDigitTargets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>

using namespace korimaru;
using namespace korimaru::testing;

namespace {

// The next modal box, as it was shown; closed with its default button.
struct SeenBox {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    bool seen = false;
    QRect frame;              // where it stood
    QWidget* owner = nullptr; // the window it stood over, if any
};

// Whether `box` stands in the middle of `area` (to a pixel's rounding).
bool centredOn(const QRect& box, const QRect& area) {
    return (box.center() - area.center()).manhattanLength() <= 2;
}

QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Watches for the next modal box; once it is up, records it, runs `whileOpen`
// and closes it with its default button.
void closeNextBox(SeenBox& seen, std::function<void()> whileOpen = {}) {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen, whileOpen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        seen = {box->text(), box->icon(),          box->windowTitle(),
                true,        box->frameGeometry(), box->parentWidget()};
        if (whileOpen) {
            whileOpen();
        }
        box->accept();
    });
    timer->start();
}

} // namespace

class StartupQtRoadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installJapaneseTranslations(*QCoreApplication::instance()); }

    void readyRoadShowsTheMainWindowWithTheNoticeAbove() {
        QtRoad r;
        r.servePage(u"<BODY>korimaruお知らせ：本日<BR>メンテナンス<BR><BR></BODY>");
        QCOMPARE(StartupRoad(r.s, r.c), StartupOutcome::Ready);

        QVERIFY(r.main.isVisible());
        QVERIFY(!r.wait.isVisible());
        QCOMPARE(r.main.statusLine()->text(),
                 QStringLiteral("上部テキストに文字を入力して下さい。"));
        QCOMPARE(r.main.strengthList()->count(), 4);
        QCOMPARE(r.main.strengthList()->currentText(), QStringLiteral("暗号強度1"));
        QCOMPARE(r.s.StrengthLevel, uint8_t{1});
        QVERIFY(!r.main.strengthList()->isEnabled());
        QVERIFY(!r.main.encryptButton()->isEnabled());
        QVERIFY(!r.main.decryptButton()->isEnabled());
        QVERIFY(!r.main.stopButton()->isEnabled());
        QVERIFY(!r.main.resultBox()->isEnabled());
        QCOMPARE(r.wait.label2()->text(), QStringLiteral("アプリケーションデータを設定中…"));
        QVERIFY(r.s.StartupDone);

        NoticeWindow* notice = r.windows.noticeWindow();
        QVERIFY(notice != nullptr);
        QVERIFY(notice->isVisible());
        QVERIFY(notice->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(notice->text1()->toPlainText(), QStringLiteral("本日\nメンテナンス\n"));

        // Tick, then close with the button: the log gets the notice, CR LF.
        QTest::mouseClick(notice->check1(), Qt::LeftButton);
        QTest::mouseClick(notice->command1(), Qt::LeftButton);
        QVERIFY(!notice->isVisible());
        QVERIFY(r.main.isVisible());
        QFile log(r.logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll().toStdString(), toCp932(u"本日\r\nメンテナンス\r\n\r\n").value());
    }

    void readyRoadBuildsTheRealTables() {
        QtRoad r;
        r.c.buildTables = &buildStartupTables;
        r.servePage(u"<BODY></BODY>");
        QCOMPARE(StartupRoad(r.s, r.c), StartupOutcome::Ready);
        QVERIFY(r.main.isVisible());
        QVERIFY(r.s.DataFormLoaded && r.s.TablesBuilt && r.s.TableFormClosed);
        QCOMPARE(checkStartupTables(r.s.Tables), std::string());
        QVERIFY(r.s.Tables.DigitsShort == DigitsShortTarget);
        QVERIFY(r.s.Tables.DigitsLong == DigitsLongTarget);
        QVERIFY(r.s.Tables.DigitsLongAlt == DigitsLongAltTarget);
    }

    void remoteStopWarnsWithTheWaitWindowHidden() {
        QtRoad r;
        r.servePage(u"<BODY>Urgency stop：------" + Text(RemoteStopCode) +
                    u"korimaruお知らせ：x</BODY>");
        SeenBox seen;
        bool waitHiddenDuringBox = false;
        closeNextBox(seen, [&] { waitHiddenDuringBox = !r.wait.isVisible(); });
        QCOMPARE(StartupRoad(r.s, r.c), StartupOutcome::Ended);
        QVERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("現在korimaruを起動出来ません。"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.title, QStringLiteral("korimaru"));
        QVERIFY(waitHiddenDuringBox);
        QVERIFY(!r.main.isVisible());
        QVERIFY(r.windows.noticeWindow() == nullptr);
        QVERIFY(r.s.ShuttingDown);
    }

    // The road's message boxes come while the main window is still hidden
    // and the wait window hidden for them: each stands in the middle of the
    // screen.
    void roadMessagesStandInTheMiddleOfTheScreen() {
        struct Case {
            const char* name;
            std::function<void(QtRoad&)> arrange;
            TextView text;
        };
        const Case cases[] = {
            {"another instance runs",
             [](QtRoad& r) { r.c.anotherInstanceRunning = [] { return true; }; },
             startup_text::AlreadyRunning},
            {"no clock site answers", [](QtRoad& r) { r.http.answers.clear(); },
             startup_text::ClockNotConfirmed},
            {"remote stop",
             [](QtRoad& r) {
                 r.servePage(u"<BODY>Urgency stop：------" + Text(RemoteStopCode) + u"</BODY>");
             },
             startup_text::RemoteStop},
        };
        for (const Case& c : cases) {
            QtRoad r;
            c.arrange(r);
            SeenBox seen;
            closeNextBox(seen);
            QCOMPARE(StartupRoad(r.s, r.c), StartupOutcome::Ended);
            QVERIFY2(seen.seen, c.name);
            QCOMPARE(seen.text, toQString(Text(c.text)));
            QVERIFY2(centredOn(seen.frame, screenArea()),
                     qPrintable(QStringLiteral("%1: box at %2,%3 %4x%5")
                                    .arg(QLatin1String(c.name))
                                    .arg(seen.frame.x())
                                    .arg(seen.frame.y())
                                    .arg(seen.frame.width())
                                    .arg(seen.frame.height())));
        }
    }

    // A box while the wait window shows stands over it (and so above it,
    // although the wait window stays on top).
    void aBoxWhileTheWaitWindowShowsStandsOverIt() {
        QtRoad r;
        r.c.buildTables = [](Session&, UiPort& ui) {
            ui.showMessage(u"データを取得できませんでした。", MessageIcon::Warning,
                           MessageButtons::Ok);
            return false;
        };
        SeenBox seen;
        SeenBox failure; // the road's own message, which follows
        bool waitShown = false;
        closeNextBox(seen, [&] {
            waitShown = r.wait.isVisible();
            closeNextBox(failure);
        });
        QCOMPARE(StartupRoad(r.s, r.c), StartupOutcome::Ended);
        QVERIFY(seen.seen);
        QVERIFY(waitShown);
        QCOMPARE(seen.owner, static_cast<QWidget*>(&r.wait));
        QVERIFY(centredOn(seen.frame, r.wait.frameGeometry()));
        QVERIFY(failure.seen);
    }

    // A close of the wait window that only arrives after the road has ended
    // (still queued when the main window appeared) ends the program too,
    // without the main window's question.
    void closingTheWaitWindowAfterTheRoadClosesTheMainWindow() {
        QtRoad r;
        r.servePage(u"<BODY>");
        QCOMPARE(StartupRoad(r.s, r.c), StartupOutcome::Ready);
        QVERIFY(r.main.isVisible());
        QSignalSpy closed(&r.main, &MainWindow::closedForGood);
        r.wait.close();
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(!r.main.isVisible());
        QVERIFY(r.s.ShuttingDown && r.s.QuitRequested);
    }

    void closingTheWaitWindowMidRoadEndsWithoutAWord() {
        QtRoad r;
        r.servePage(u"<BODY>");
        // The user closes the wait window while the first clock site is asked.
        r.http.beforeAnswer = [&r] { r.wait.close(); };
        QCOMPARE(StartupRoad(r.s, r.c), StartupOutcome::Ended);
        QCOMPARE(r.http.asked.size(), std::size_t{1});
        QVERIFY(!r.main.isVisible());
        QVERIFY(!r.wait.isVisible());
        QVERIFY(r.s.QuitRequested);
        QVERIFY(!r.s.StartupDone);
    }

    // The close box acts while a request stalls, long before the request's
    // time-out of 20 s: the request ends and so does the program, without a
    // word and without asking the next clock site.
    void closingTheWaitWindowDuringAStalledRequestEndsAtOnce() {
        QtRoad r;
        testing::SilentServer silent;
        CurlHttpClient curl;
        r.http.passTo = &curl;
        const std::string site = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
        r.c.settings.clockSites = {site, site, site, site};
        r.c.settings.allowPlainHttp = true;
        r.c.settings.timeout = std::chrono::milliseconds{20000};
        QTimer::singleShot(100, &r.wait, [&r] { r.wait.close(); });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(StartupRoad(r.s, r.c), StartupOutcome::Ended);
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(r.http.asked.size(), std::size_t{1});
        QVERIFY(!r.main.isVisible());
        QVERIFY(!r.wait.isVisible());
        QVERIFY(r.s.ShuttingDown && r.s.QuitRequested);
        QVERIFY(!r.s.StartupDone);
    }
};

QTEST_MAIN(StartupQtRoadTest)
#include "startup_qt_road_test.moc"
