// The single-instance lock: a second holder is refused while the first lives,
// a lock left by a run that crashed is taken over, and a lock that cannot be
// made is a start-up error, not a second instance.

#include "MessageBoxScript.h"
#include "app/Translations.h"
#include "app/startup/StartupMessages.h"
#include "app/startup/qt/InstanceLock.h"
#include "app/startup/qt/StartupProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>
#include <unistd.h>

using namespace korimaru;

namespace {

constexpr auto Held = InstanceLock::Result::Held;
constexpr auto HeldElsewhere = InstanceLock::Result::HeldElsewhere;
constexpr auto Unavailable = InstanceLock::Result::Unavailable;

} // namespace

class StartupInstanceLockTest : public QObject {
    Q_OBJECT

private slots:
    void secondInstanceIsRefusedUntilTheFirstEnds() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korimaru.lock"));
        {
            InstanceLock first(path);
            QCOMPARE(first.acquire(), Held);
            QCOMPARE(first.acquire(), Held); // holding it already
            QVERIFY(!anotherInstanceRunning(first));
            InstanceLock second(path);
            QCOMPARE(second.acquire(), HeldElsewhere);
            QVERIFY(anotherInstanceRunning(second));
        }
        InstanceLock third(path);
        QCOMPARE(third.acquire(), Held);
    }

    void lockOfACrashedRunIsTakenOver() {
        // A lock file naming a process that no longer runs, as a crash leaves it.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korimaru.lock"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(deadPid) + '\n' +
                   QCoreApplication::applicationName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n');
        file.close();

        InstanceLock lock(path);
        QCOMPARE(lock.acquire(), Held);
    }

    void oldLockOfARunningProcessIsNotStale() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korimaru.lock"));
        InstanceLock first(path);
        QCOMPARE(first.acquire(), Held);
        // A day-old lock of a live process still holds.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
        file.close();
        InstanceLock second(path);
        QCOMPARE(second.acquire(), HeldElsewhere);
    }

    // A lock file that cannot be made (its folder is missing, or closed to the
    // user) says nothing about another instance.
    void lockThatCannotBeMadeIsNoSecondInstance() {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("gone/korimaru.lock"));
        InstanceLock lock(missing);
        QCOMPARE(lock.acquire(), Unavailable);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, anotherInstanceRunning(lock));

        const QString closed = dir.filePath(QStringLiteral("closed"));
        QVERIFY(QDir().mkdir(closed));
        QVERIFY(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        InstanceLock inClosed(closed + QStringLiteral("/korimaru.lock"));
        if (::geteuid() != 0) { // the superuser writes anywhere
            QCOMPARE(inClosed.acquire(), Unavailable);
        }
        QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }

    // The program with such a lock ends with the start-up error message.
    void programWithoutItsLockEndsWithTheStartupError() {
        installJapaneseTranslations(*QCoreApplication::instance());
        QTemporaryDir dir;
        MessageBoxScript boxes;
        StartupProgram program(StartupSettings{}, dir.path(),
                               dir.filePath(QStringLiteral("gone/korimaru.lock")));
        QCOMPARE(program.start(), StartupOutcome::Ended);
        QCOMPARE(boxes.texts,
                 QStringList{QString::fromStdU16String(Text(startup_text::StartupFailed))});
        QCOMPARE(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
        QVERIFY(program.session().ShuttingDown);
        QVERIFY(!program.mainWindow().isVisible());
    }

    void defaultPathIsPerUser() {
        const QString path = InstanceLock::defaultPath();
        QVERIFY(path.endsWith(QStringLiteral(".lock")));
        QVERIFY(path.contains(QStringLiteral("korimaru")));
    }
};

QTEST_MAIN(StartupInstanceLockTest)
#include "startup_instance_lock_test.moc"
