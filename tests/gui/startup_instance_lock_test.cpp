// The single-instance lock as the window shows it: a second start is told
// that korimaru runs, and a lock that cannot be made is a start-up error that
// says why in Japanese (a user who started it from a menu sees no terminal).
// The lock itself is tested headless (tests/unit/platform_instance_lock_test).

#include "MessageBoxScript.h"
#include "app/Translations.h"
#include "app/startup/StartupMessages.h"
#include "app/startup/qt/StartupProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace korimaru;

namespace {

constexpr uid_t OtherUser = 65534;

// The lock "<dir>/lock/korimaru.lock", its way looked at from `dir`.
LockPlace placeIn(const QTemporaryDir& dir) {
    return {dir.path().toStdString(), false, "", "lock"};
}

} // namespace

class StartupInstanceLockTest : public QObject {
    Q_OBJECT

private slots:
    void secondProgramIsToldThatKorimaruRuns() {
        installJapaneseTranslations(*QCoreApplication::instance());
        QTemporaryDir dir;
        InstanceLock first(placeIn(dir), systemAccounts());
        QCOMPARE(first.acquire(), InstanceLock::Result::Held);
        MessageBoxScript boxes;
        StartupProgram program(StartupSettings{}, dir.path().toStdString(), {}, placeIn(dir));
        QCOMPARE(program.start(), StartupOutcome::Ended);
        QCOMPARE(boxes.texts,
                 QStringList{QString::fromStdU16String(Text(startup_text::AlreadyRunning))});
        QCOMPARE(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
        QVERIFY(!program.mainWindow().isVisible());
    }

    // The start-up error message followed, after a blank line, by the reason.
    void programWithoutItsLockEndsWithTheStartupErrorAndItsReason_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder anyone can write")
            << QStringLiteral("anyone") << QStringLiteral("他のユーザーも書き込めるため");
        QTest::newRow("a link as the folder")
            << QStringLiteral("link") << QStringLiteral("シンボリックリンクのため");
        // The system's error is named in Japanese, not in the system's English.
        QTest::newRow("a folder holding a file at the lock's path")
            << QStringLiteral("full folder")
            << QStringLiteral(
                   "通常のファイルではなく、取り除けません（フォルダが空ではありません）");
        if (::geteuid() == 0) {
            QTest::newRow("another user's folder")
                << QStringLiteral("other user") << QStringLiteral("他のユーザーのもの");
        }
    }
    void programWithoutItsLockEndsWithTheStartupErrorAndItsReason() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        installJapaneseTranslations(*QCoreApplication::instance());
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("lock"));
        const QString path = folder + QStringLiteral("/korimaru.lock");
        if (kind == QStringLiteral("link")) {
            QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("real"))));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), folder));
        } else {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(),
                             kind == QStringLiteral("anyone") ? 0777 : 0700),
                     0);
        }
        if (kind == QStringLiteral("full folder")) {
            QVERIFY(QDir().mkdir(path));
            QFile something(path + QStringLiteral("/something"));
            QVERIFY(something.open(QIODevice::WriteOnly));
        } else if (kind == QStringLiteral("other user")) {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), OtherUser, OtherUser), 0);
        }
        MessageBoxScript boxes;
        StartupProgram program(StartupSettings{}, dir.path().toStdString(), {}, placeIn(dir));
        QCOMPARE(program.start(), StartupOutcome::Ended);
        QCOMPARE(boxes.texts.size(), 1);
        const QString text = boxes.texts[0];
        const QString sentence = QString::fromStdU16String(Text(startup_text::StartupFailed));
        QVERIFY2(text.startsWith(sentence + QStringLiteral("\n\n")), qPrintable(text));
        QVERIFY2(text.contains(path) && text.contains(reason), qPrintable(text));
        // Japanese all through: no Latin letters but those of the program's
        // name and of the paths.
        QString rest = text;
        rest.remove(path).remove(folder).remove(QStringLiteral("korimaru"));
        QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
        QCOMPARE(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
        QVERIFY(program.session().ShuttingDown);
        QVERIFY(!program.mainWindow().isVisible());
    }
};

QTEST_MAIN(StartupInstanceLockTest)
#include "startup_instance_lock_test.moc"
