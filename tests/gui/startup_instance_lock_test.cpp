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
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korimaru;

namespace {

constexpr uid_t OtherUser = 65534;

// The lock "<dir>/lock/korimaru.lock", its way looked at from `dir`.
LockPlace placeIn(const QTemporaryDir& dir) {
    return {dir.path().toStdString(), false, "", "lock"};
}

// A run of the user's elsewhere: a process that holds the lock on `path`
// (the lock is its process's, so the test's own process cannot hold it for
// another start of its own) until the object ends.
class RunElsewhere {
public:
    explicit RunElsewhere(const std::string& path) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) { // only what is safe after a fork
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            const char said = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t n = ::write(ready[1], &said, 1);
            for (;;) {
                ::pause();
            }
        }
        char said = 'n';
        held_ = pid_ > 0 && ::read(ready[0], &said, 1) == 1 && said == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~RunElsewhere() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RunElsewhere(const RunElsewhere&) = delete;
    RunElsewhere& operator=(const RunElsewhere&) = delete;
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

} // namespace

class StartupInstanceLockTest : public QObject {
    Q_OBJECT

private slots:
    void secondProgramIsToldThatKorimaruRuns() {
        installJapaneseTranslations(*QCoreApplication::instance());
        QTemporaryDir dir;
        std::string path;
        {
            InstanceLock made(placeIn(dir), systemAccounts());
            QCOMPARE(made.acquire(), InstanceLock::Result::Held);
            path = made.path();
        }
        RunElsewhere first(path);
        QVERIFY(first.held());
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
