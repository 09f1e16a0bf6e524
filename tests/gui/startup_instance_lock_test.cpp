// The single-instance lock: a second holder is refused while the first lives,
// and a lock left by a run that crashed is taken over.

#include "app/startup/qt/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace korimaru;

class StartupInstanceLockTest : public QObject {
    Q_OBJECT

private slots:
    void secondInstanceIsRefusedUntilTheFirstEnds() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korimaru.lock"));
        {
            InstanceLock first(path);
            QVERIFY(first.tryAcquire());
            QVERIFY(first.tryAcquire()); // holding it already
            InstanceLock second(path);
            QVERIFY(!second.tryAcquire());
        }
        InstanceLock third(path);
        QVERIFY(third.tryAcquire());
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
        QVERIFY(lock.tryAcquire());
    }

    void oldLockOfARunningProcessIsNotStale() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korimaru.lock"));
        InstanceLock first(path);
        QVERIFY(first.tryAcquire());
        // A day-old lock of a live process still holds.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                 QFileDevice::FileModificationTime));
        file.close();
        InstanceLock second(path);
        QVERIFY(!second.tryAcquire());
    }

    void defaultPathIsPerUser() {
        const QString path = InstanceLock::defaultPath();
        QVERIFY(path.endsWith(QStringLiteral(".lock")));
        QVERIFY(path.contains(QStringLiteral("korimaru")));
    }
};

QTEST_MAIN(StartupInstanceLockTest)
#include "startup_instance_lock_test.moc"
