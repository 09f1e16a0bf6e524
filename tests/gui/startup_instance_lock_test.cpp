// The single-instance lock: a second holder is refused while the first lives,
// a lock file that names no running korimaru (a crash's, an empty or garbled
// one) is taken over, the lock lives in a folder only this user can write, and
// a lock that cannot be made is a start-up error, not a second instance.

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
#include <csignal>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korimaru;

namespace {

constexpr auto Held = InstanceLock::Result::Held;
constexpr auto HeldElsewhere = InstanceLock::Result::HeldElsewhere;
constexpr auto Unavailable = InstanceLock::Result::Unavailable;

// Another running korimaru: a process of its own that takes the lock at `path`
// and holds it until it is killed.
class OtherRun {
public:
    explicit OtherRun(const QString& path) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            InstanceLock lock(path);
            const char result = lock.acquire() == Held ? 'h' : 'n';
            if (::write(ready[1], &result, 1) == 1) {
                for (;;) {
                    ::pause();
                }
            }
            ::_exit(1);
        }
        ::close(ready[1]);
        char result = 0;
        held_ = pid_ > 0 && ::read(ready[0], &result, 1) == 1 && result == 'h';
        ::close(ready[0]);
    }
    ~OtherRun() { crash(); }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    bool held() const { return held_; }
    // Ends it as a crash does: nothing of its own runs, its lock file stays.
    void crash() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

// The pid of a process that has ended.
qint64 deadPid() {
    QProcess gone;
    gone.start(QStringLiteral("true"));
    gone.waitForStarted();
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    return pid;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

mode_t modeOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Sets an environment variable for one test and puts it back afterwards.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : name_(name) {
        if (qEnvironmentVariableIsSet(name)) {
            old_ = qgetenv(name);
        }
    }
    ~EnvironmentVariable() {
        if (old_) {
            qputenv(name_, *old_);
        } else {
            qunsetenv(name_);
        }
    }
    void set(const QString& value) { qputenv(name_, QFile::encodeName(value)); }
    void unset() { qunsetenv(name_); }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

// Only the superuser can give a folder away (to "nobody").
constexpr uid_t OtherUser = 65534;
bool canGiveAway() {
    return ::geteuid() == 0;
}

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
        QVERIFY(!QFile::exists(path)); // the first removed it when it ended
        InstanceLock third(path);
        QCOMPARE(third.acquire(), Held);
    }

    // A running korimaru in another process refuses; once it has crashed,
    // leaving its lock file behind, the next start takes the lock over.
    void runningProcessRefusesUntilItCrashes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korimaru.lock"));
        OtherRun other(path);
        QVERIFY(other.held());
        InstanceLock lock(path);
        QCOMPARE(lock.acquire(), HeldElsewhere);
        QCOMPARE(lock.acquire(), HeldElsewhere);
        other.crash();
        QVERIFY(QFile::exists(path));
        QCOMPARE(lock.acquire(), Held);
    }

    // A lock file that names no running korimaru holds nobody.
    void strayLockFileIsTakenOver_data() {
        QTest::addColumn<QByteArray>("content");
        const QByteArray app = QCoreApplication::applicationName().toUtf8();
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\xFF\xFE\x00 not a lock\n", 15);
        QTest::newRow("a process that has ended")
            << QByteArray::number(deadPid()) + '\n' + app + '\n' + host + '\n';
        QTest::newRow("a live process that holds no lock")
            << QByteArray::number(static_cast<qint64>(::getppid())) + "\nkorimaru\n" + host + '\n';
    }
    void strayLockFileIsTakenOver() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korimaru.lock"));
        writeFile(path, content);
        InstanceLock lock(path);
        QCOMPARE(lock.acquire(), Held);
        QVERIFY(!anotherInstanceRunning(lock));
        // The file now names this run.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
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
        const QString missing = dir.filePath(QStringLiteral("gone/deeper/korimaru.lock"));
        InstanceLock lock(missing);
        QCOMPARE(lock.acquire(), Unavailable);
        QVERIFY(!lock.problem().isEmpty());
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

    // A folder that someone else can write (or that is someone else's) would
    // let them make or remove the lock: it is refused, the lock file unmade.
    void folderOthersCanWriteIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("group can write") << QStringLiteral("group");
        QTest::newRow("anyone can write") << QStringLiteral("anyone");
        QTest::newRow("a link to a folder") << QStringLiteral("link");
        if (canGiveAway()) {
            QTest::newRow("another user's") << QStringLiteral("other user");
        }
    }
    void folderOthersCanWriteIsRefused() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("lock"));
        const QString real = dir.filePath(QStringLiteral("real"));
        const QByteArray native = QFile::encodeName(folder);
        if (kind == QStringLiteral("link")) {
            QVERIFY(QDir().mkdir(real));
            QVERIFY(QFile::link(real, folder));
        } else {
            QVERIFY(QDir().mkdir(folder));
        }
        if (kind == QStringLiteral("group")) {
            QCOMPARE(::chmod(native.constData(), 0770), 0);
        } else if (kind == QStringLiteral("anyone")) {
            QCOMPARE(::chmod(native.constData(), 0777), 0);
        } else if (kind == QStringLiteral("other user")) {
            QCOMPARE(::chown(native.constData(), OtherUser, OtherUser), 0);
        }
        const QString path = folder + QStringLiteral("/korimaru.lock");
        InstanceLock lock(path);
        QCOMPARE(lock.acquire(), Unavailable);
        QVERIFY(lock.problem().contains(folder));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, anotherInstanceRunning(lock));
        QVERIFY(!QFile::exists(path));
    }

    // The program with such a lock ends with the start-up error message.
    void programWithoutItsLockEndsWithTheStartupError() {
        installJapaneseTranslations(*QCoreApplication::instance());
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkdir(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
        MessageBoxScript boxes;
        StartupProgram program(StartupSettings{}, dir.path().toStdString(), {},
                               shared + QStringLiteral("/korimaru.lock"));
        QCOMPARE(program.start(), StartupOutcome::Ended);
        QCOMPARE(boxes.texts,
                 QStringList{QString::fromStdU16String(Text(startup_text::StartupFailed))});
        QCOMPARE(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
        QVERIFY(program.session().ShuttingDown);
        QVERIFY(!program.mainWindow().isVisible());
    }

    // Each user has a lock of their own: in the runtime folder when it is the
    // user's own and closed to others, else in a folder of the user's own in
    // the temporary folder, made closed to others on first use.
    void defaultPathIsPerUser() {
        EnvironmentVariable runtimeVariable("XDG_RUNTIME_DIR");
        EnvironmentVariable temporaryVariable("TMPDIR");
        QTemporaryDir temporary;
        temporaryVariable.set(temporary.path());
        runtimeVariable.unset();
        const QString own = temporary.filePath(QStringLiteral("korimaru-%1").arg(::geteuid()));
        QCOMPARE(InstanceLock::defaultPath(), own + QStringLiteral("/korimaru.lock"));
        {
            InstanceLock lock;
            QCOMPARE(lock.acquire(), Held);
            QCOMPARE(modeOf(own), mode_t{0700});
        }

        QTemporaryDir runtime;
        runtimeVariable.set(runtime.path());
        QCOMPARE(InstanceLock::defaultPath(), runtime.filePath(QStringLiteral("korimaru.lock")));
        // A runtime folder others can write, or another user's, is passed by.
        const QByteArray native = QFile::encodeName(runtime.path());
        QCOMPARE(::chmod(native.constData(), 0777), 0);
        QCOMPARE(InstanceLock::defaultPath(), own + QStringLiteral("/korimaru.lock"));
        QCOMPARE(::chmod(native.constData(), 0700), 0);
        if (canGiveAway()) {
            QCOMPARE(::chown(native.constData(), OtherUser, OtherUser), 0);
            QCOMPARE(InstanceLock::defaultPath(), own + QStringLiteral("/korimaru.lock"));
            QCOMPARE(::chown(native.constData(), ::geteuid(), ::getegid()), 0);
        }
        runtimeVariable.set(QStringLiteral("relative/run"));
        QCOMPARE(InstanceLock::defaultPath(), own + QStringLiteral("/korimaru.lock"));
    }
};

QTEST_MAIN(StartupInstanceLockTest)
#include "startup_instance_lock_test.moc"
