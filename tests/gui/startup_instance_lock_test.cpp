// The single-instance lock: a second holder is refused while the first lives,
// never two hold it at once, a lock file that names no running korimaru (a
// crash's, an empty, garbled or read-only one, or no file at all) is taken
// over, the lock lives in a folder only this user can write, and a lock that
// cannot be made is a start-up error, not a second instance.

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
#include <atomic>
#include <bit>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// The user whose file permissions a check runs under: this one, or, for the
// superuser (whom no permission stops), "nobody".
uid_t checkingUser() {
    return canGiveAway() ? OtherUser : ::geteuid();
}

// Runs `check` in a process of its own, as checkingUser(); its answer, 's'
// when the user cannot be changed, or '!' (after saying why) when the process
// gave no answer or did not end normally: a crash is a failure, never a skip.
char runApartAsCheckingUser(const std::function<char()>& check) {
    int answer[2];
    if (::pipe(answer) != 0) {
        qWarning("the check's pipe cannot be made");
        return '!';
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(answer[0]);
        char result = 's';
        if (!canGiveAway() ||
            (::setgroups(0, nullptr) == 0 && ::setresgid(OtherUser, OtherUser, OtherUser) == 0 &&
             ::setresuid(OtherUser, OtherUser, OtherUser) == 0)) {
            result = check();
        }
        ::_exit(::write(answer[1], &result, 1) == 1 ? 0 : 1);
    }
    ::close(answer[1]);
    char result = 0;
    const bool answered = pid > 0 && ::read(answer[0], &result, 1) == 1;
    ::close(answer[0]);
    if (pid < 0) {
        qWarning("the check's process cannot be started");
        return '!';
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        qWarning("the check's process ended abnormally (status %d)", status);
        return '!';
    }
    if (!answered) {
        qWarning("the check's process gave no answer");
        return '!';
    }
    return result;
}

// Runs `check` as checkingUser(), in a process of its own when that is another
// user; its answer, 's' when the user cannot be changed, '!' when it failed.
char runAsCheckingUser(const std::function<char()>& check) {
    return canGiveAway() ? runApartAsCheckingUser(check) : check();
}

// Makes every later open with O_NOFOLLOW and O_NONBLOCK (the lock file's) fail
// with EACCES in this process, whatever the file's mode; false when the
// system refuses the filter.
bool refuseLockFileOpens() {
    constexpr unsigned Flags = O_NOFOLLOW | O_NONBLOCK;
    constexpr unsigned FlagsAt =
        offsetof(seccomp_data, args[2]) + (std::endian::native == std::endian::little ? 0 : 4);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, FlagsAt),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, Flags),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Flags, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Counters that forked runs share with the test: anonymous shared memory,
// given back when the test is done.
template <class Counters> class SharedCounters {
public:
    SharedCounters()
        : memory_(::mmap(nullptr, sizeof(Counters), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0)) {
        if (memory_ != MAP_FAILED) {
            counters_ = new (memory_) Counters{};
        }
    }
    ~SharedCounters() {
        if (memory_ != MAP_FAILED) {
            ::munmap(memory_, sizeof(Counters));
        }
    }
    SharedCounters(const SharedCounters&) = delete;
    SharedCounters& operator=(const SharedCounters&) = delete;

    bool mapped() const { return counters_ != nullptr; }
    Counters* operator->() const { return counters_; }

private:
    void* memory_;
    Counters* counters_ = nullptr;
};

// Runs `run` in `count` forked processes, each ending when it returns, and
// `meanwhile` in the test's own; true when every run was made and ended
// normally.
bool inForkedRuns(
    int count, const std::function<void()>& run, const std::function<void()>& meanwhile = [] {}) {
    std::vector<pid_t> runs;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            run();
            ::_exit(0);
        }
        if (pid < 0) {
            break;
        }
        runs.push_back(pid);
    }
    bool clean = static_cast<int>(runs.size()) == count;
    if (clean) {
        meanwhile();
    } else {
        for (const pid_t pid : runs) {
            ::kill(pid, SIGKILL); // runs that wait for the missing ones would wait for ever
        }
    }
    for (const pid_t pid : runs) {
        int status = 0;
        clean = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                WEXITSTATUS(status) == 0 && clean;
    }
    return clean;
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

    // A lock file this user may not write (or not even read) names no running
    // korimaru either: a run's own file is one it may write. The superuser may
    // write any file, so the check runs as another user then, who can also
    // meet a file the superuser left in the lock folder.
    void lockFileThisUserMayNotWriteIsTakenOver_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("superusers");
        QTest::newRow("read-only") << 0444 << false;
        QTest::newRow("write-only") << 0200 << false;
        QTest::newRow("no access at all") << 0 << false;
        if (canGiveAway()) {
            QTest::newRow("the superuser's") << 0644 << true;
            QTest::newRow("the superuser's, closed to others") << 0600 << true;
        }
    }
    void lockFileThisUserMayNotWriteIsTakenOver() {
        QFETCH(int, mode);
        QFETCH(bool, superusers);
        QTemporaryDir dir;
        // The checking user must reach the lock folder inside.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
        const QString folder = dir.filePath(QStringLiteral("lock"));
        const QString path = folder + QStringLiteral("/korimaru.lock");
        QVERIFY(QDir().mkdir(folder));
        writeFile(path, "12345\nkorimaru\nelsewhere\n");
        const QByteArray nativeFolder = QFile::encodeName(folder);
        const QByteArray nativePath = QFile::encodeName(path);
        QCOMPARE(::chmod(nativeFolder.constData(), 0700), 0);
        QCOMPARE(::chown(nativeFolder.constData(), checkingUser(), checkingUser()), 0);
        if (!superusers) {
            QCOMPARE(::chown(nativePath.constData(), checkingUser(), checkingUser()), 0);
        }
        QCOMPARE(::chmod(nativePath.constData(), static_cast<mode_t>(mode)), 0);
        const char result = runAsCheckingUser([&path] {
            if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0) {
                return 'w'; // this user may read and write it after all
            }
            InstanceLock lock(path);
            if (lock.acquire() != Held) {
                return 'n';
            }
            InstanceLock second(path);
            return second.acquire() == HeldElsewhere ? 'h' : '2';
        });
        if (result == 's') {
            QSKIP("cannot act as another user");
        }
        QCOMPARE(result, 'h');
        QVERIFY(!QFile::exists(path)); // removed when that run ended
    }

    // A lock file that stays closed to this user although it was made
    // readable is reported as the open's failure, after a single change of
    // its mode (not as a file made again and again).
    void lockFileThatStaysClosedIsReportedOnce() {
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
        const QString folder = dir.filePath(QStringLiteral("lock"));
        const QString path = folder + QStringLiteral("/korimaru.lock");
        QVERIFY(QDir().mkdir(folder));
        writeFile(path, "12345\nkorimaru\nelsewhere\n");
        const QByteArray nativeFolder = QFile::encodeName(folder);
        const QByteArray nativePath = QFile::encodeName(path);
        QCOMPARE(::chmod(nativeFolder.constData(), 0700), 0);
        QCOMPARE(::chown(nativeFolder.constData(), checkingUser(), checkingUser()), 0);
        QCOMPARE(::chown(nativePath.constData(), checkingUser(), checkingUser()), 0);
        QCOMPARE(::chmod(nativePath.constData(), 0), 0);
        const char result = runApartAsCheckingUser([&path] {
            if (!refuseLockFileOpens()) {
                return 's';
            }
            InstanceLock lock(path);
            if (lock.acquire() != Unavailable) {
                return 'h';
            }
            if (lock.problem().contains(QStringLiteral("作り直され"))) {
                return 'r';
            }
            return lock.problem().contains(QStringLiteral("開けません")) ? 'o' : '?';
        });
        if (result == 's') {
            QSKIP("cannot filter the system calls of a process");
        }
        QCOMPARE(result, 'o');
        QCOMPARE(modeOf(path), mode_t{0600});
    }

    // The path is cleaned once: a name such as "lock/../lock" reaches the
    // folder it names for every step, the folder's making included.
    void pathIsCleanedForEveryStep() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lock/../lock/korimaru.lock"));
        const QString clean = dir.filePath(QStringLiteral("lock/korimaru.lock"));
        InstanceLock lock(path);
        QCOMPARE(lock.path(), clean);
        QCOMPARE(lock.acquire(), Held);
        QVERIFY(QFileInfo(clean).isFile());
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("lock"))), mode_t{0700});
        InstanceLock second(clean);
        QCOMPARE(second.acquire(), HeldElsewhere);
    }

    // Only a regular file can be a run's lock: anything else in its place is
    // taken away, except a folder that holds something.
    void entryThatIsNoFileIsTakenAway_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("an empty folder") << QStringLiteral("folder") << true;
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << true;
        QTest::newRow("a link to a file") << QStringLiteral("link") << true;
        QTest::newRow("a link to nothing") << QStringLiteral("dangling") << true;
        QTest::newRow("a folder holding a file") << QStringLiteral("full folder") << false;
    }
    void entryThatIsNoFileIsTakenAway() {
        QFETCH(QString, kind);
        QFETCH(bool, takenOver);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("lock"));
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        const QString path = folder + QStringLiteral("/korimaru.lock");
        const QByteArray native = QFile::encodeName(path);
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        writeFile(elsewhere, "kept\n");
        if (kind == QStringLiteral("folder") || kind == QStringLiteral("full folder")) {
            QVERIFY(QDir().mkdir(path));
            if (kind == QStringLiteral("full folder")) {
                writeFile(path + QStringLiteral("/something"), "x");
            }
        } else if (kind == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == QStringLiteral("link")) {
            QVERIFY(QFile::link(elsewhere, path));
        } else {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), path));
        }
        InstanceLock lock(path);
        if (!takenOver) {
            QCOMPARE(lock.acquire(), Unavailable);
            QVERIFY(lock.problem().contains(path));
            QVERIFY(QFile::exists(path + QStringLiteral("/something")));
            return;
        }
        QCOMPARE(lock.acquire(), Held);
        QVERIFY(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        InstanceLock second(path);
        QCOMPARE(second.acquire(), HeldElsewhere);
        QFile kept(elsewhere); // a link's file is left as it was
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept\n"));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("nothing"))));
    }

    // Runs that start and end all at once never hold the lock together: one
    // that opened the file just before its holder removed it notices, once it
    // gets the lock, that the name leads to a new file, and tries again.
    void manyRunsStartingAndEndingNeverHoldItTogether() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lock/korimaru.lock"));
        struct Counters {
            std::atomic<int> holders;
            std::atomic<int> overlaps;
            std::atomic<int> held;
            std::atomic<int> refused;
        };
        SharedCounters<Counters> counters;
        QVERIFY(counters.mapped());
        constexpr int Runs = 6;
        constexpr int Cycles = 4000;
        QVERIFY(inForkedRuns(Runs, [&] {
            for (int cycle = 0; cycle < Cycles; ++cycle) {
                InstanceLock lock(path);
                if (lock.acquire() != Held) {
                    ++counters->refused;
                    continue;
                }
                ++counters->held;
                if (++counters->holders > 1) {
                    ++counters->overlaps;
                }
                ::sched_yield(); // a moment for another run to come in
                --counters->holders;
            }
        }));
        const int overlaps = counters->overlaps;
        const int held = counters->held;
        const int refused = counters->refused;
        QCOMPARE(overlaps, 0);
        QCOMPARE(held + refused, Runs * Cycles);
        QVERIFY(held > 0);
    }

    // Runs that start together over a stray entry in the lock file's place (a
    // FIFO, put back before every round) never hold the lock together: one
    // that found the entry and removes it by name must not remove the file
    // another run has meanwhile made and locked there. Every run keeps what
    // it got until all have tried, so two holders in a round are seen.
    void runsStartingTogetherOverAStrayEntryNeverHoldItTogether() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("lock"));
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        const QString path = folder + QStringLiteral("/korimaru.lock");
        const QByteArray native = QFile::encodeName(path);
        struct Counters {
            std::atomic<int> round;
            std::atomic<int> tried;
            std::atomic<int> done;
            std::atomic<int> held;
            std::atomic<int> overlaps;
            std::atomic<int> unavailable;
        };
        SharedCounters<Counters> counters;
        QVERIFY(counters.mapped());
        constexpr int Runs = 6;
        constexpr int Rounds = 300;
        const auto run = [&] {
            for (int round = 1; round <= Rounds; ++round) {
                while (counters->round < round) {
                    ::sched_yield();
                }
                {
                    InstanceLock lock(path);
                    const InstanceLock::Result result = lock.acquire();
                    if (result == Unavailable) {
                        ++counters->unavailable;
                    }
                    if (result == Held && ++counters->held > 1) {
                        ++counters->overlaps;
                    }
                    ++counters->tried;
                    while (counters->tried < Runs * round) {
                        ::sched_yield();
                    }
                }
                ++counters->done;
            }
        };
        // Before every round, the stray entry is put back in the lock's place.
        const auto strayEntries = [&] {
            for (int round = 1; round <= Rounds; ++round) {
                while (counters->done < Runs * (round - 1)) {
                    ::sched_yield();
                }
                ::unlink(native.constData());
                ::mkfifo(native.constData(), 0600);
                counters->held = 0;
                counters->round = round;
            }
        };
        QVERIFY(inForkedRuns(Runs, run, strayEntries));
        const int overlaps = counters->overlaps;
        const int unavailable = counters->unavailable;
        QCOMPARE(overlaps, 0);
        QCOMPARE(unavailable, 0);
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
        } else if (QFileInfo(QStringLiteral("/")).ownerId() != ::geteuid()) {
            QTest::newRow("the superuser's") << QStringLiteral("root folder");
        }
    }
    void folderOthersCanWriteIsRefused() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const bool rootFolder = kind == QStringLiteral("root folder");
        const QString folder =
            rootFolder ? QStringLiteral("/") : dir.filePath(QStringLiteral("lock"));
        const QString real = dir.filePath(QStringLiteral("real"));
        const QByteArray native = QFile::encodeName(folder);
        if (rootFolder) {
            // there already
        } else if (kind == QStringLiteral("link")) {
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
        const QString path = QDir(folder).filePath(QStringLiteral("korimaru.lock"));
        InstanceLock lock(path);
        QCOMPARE(lock.acquire(), Unavailable);
        QVERIFY(lock.problem().contains(folder));
        if (rootFolder || kind == QStringLiteral("other user")) {
            // Refused for its owner, not for whatever fails later.
            QVERIFY(lock.problem().contains(QStringLiteral("他のユーザーのもの")));
        }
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
        } else if (QFileInfo(QStringLiteral("/")).ownerId() != ::geteuid()) {
            runtimeVariable.set(QStringLiteral("/")); // the superuser's
            QCOMPARE(InstanceLock::defaultPath(), own + QStringLiteral("/korimaru.lock"));
        }
        runtimeVariable.set(QStringLiteral("relative/run"));
        QCOMPARE(InstanceLock::defaultPath(), own + QStringLiteral("/korimaru.lock"));
    }

    // A runtime folder named with a trailing slash is the same folder: a link
    // to a folder is passed by whether or not its name ends in "/", and the
    // lock is taken where the path leads.
    void runtimeFolderNamedWithATrailingSlash() {
        EnvironmentVariable runtimeVariable("XDG_RUNTIME_DIR");
        EnvironmentVariable temporaryVariable("TMPDIR");
        QTemporaryDir temporary;
        temporaryVariable.set(temporary.path());
        const QString own = temporary.filePath(QStringLiteral("korimaru-%1").arg(::geteuid()));
        QTemporaryDir runtime;
        runtimeVariable.set(runtime.path() + QStringLiteral("/"));
        QCOMPARE(InstanceLock::defaultPath(), runtime.filePath(QStringLiteral("korimaru.lock")));
        const QString link = temporary.filePath(QStringLiteral("run"));
        QVERIFY(QFile::link(runtime.path(), link));
        for (const QString& name :
             {link, link + QStringLiteral("/"), link + QStringLiteral("//")}) {
            runtimeVariable.set(name);
            QCOMPARE(InstanceLock::defaultPath(), own + QStringLiteral("/korimaru.lock"));
            InstanceLock lock;
            QCOMPARE(lock.acquire(), Held);
        }
    }

    // A TMPDIR that names no folder, or a relative one (which would lead to
    // another lock from each current folder), leaves the lock in /tmp, never
    // in the current folder.
    void temporaryFolderThatIsNoFolder() {
        EnvironmentVariable runtimeVariable("XDG_RUNTIME_DIR");
        EnvironmentVariable temporaryVariable("TMPDIR");
        runtimeVariable.unset();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("file"));
        writeFile(file, "x");
        const QString fallback = QStringLiteral("/tmp/korimaru-%1/korimaru.lock").arg(::geteuid());
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        for (const QString& name : {QStringLiteral("/nonexistent"), file, QStringLiteral("sub"),
                                    QStringLiteral("./sub/"), QString()}) {
            temporaryVariable.set(name);
            QCOMPARE(InstanceLock::defaultPath(), fallback);
        }
        QDir::setCurrent(current);
    }
};

QTEST_MAIN(StartupInstanceLockTest)
#include "startup_instance_lock_test.moc"
