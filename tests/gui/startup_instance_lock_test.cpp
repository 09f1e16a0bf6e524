// The single-instance lock: a second holder is refused while the first lives,
// never two hold it at once, a lock file that names no running korimaru (a
// crash's, an empty, garbled or read-only one, or no file at all) is taken
// over, the lock lives in a folder only this user can write, one place for
// every start of the user whatever its environment, and a lock that cannot be
// made is a start-up error that says why, not a second instance.

#include "MessageBoxScript.h"
#include "app/Translations.h"
#include "app/startup/StartupMessages.h"
#include "app/startup/qt/InstanceLock.h"
#include "app/startup/qt/StartupProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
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

// Another start of korimaru: a process of its own that runs `setUp` (to give
// itself an environment of its own, say), takes the lock at `path` (an empty
// one: this user's own lock as it sees it) and, held or refused, stays until it is
// killed.
class OtherRun {
public:
    explicit OtherRun(const QString& path, const std::function<void()>& setUp = {}) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (setUp) {
                setUp();
            }
            InstanceLock lock(path);
            const InstanceLock::Result got = lock.acquire();
            const char result = got == Held ? 'h' : got == HeldElsewhere ? 'e' : 'n';
            if (::write(ready[1], &result, 1) == 1) {
                for (;;) {
                    ::pause();
                }
            }
            ::_exit(1);
        }
        ::close(ready[1]);
        if (pid_ <= 0 || ::read(ready[0], &result_, 1) != 1) {
            result_ = 0;
        }
        ::close(ready[0]);
    }
    ~OtherRun() { crash(); }
    OtherRun(const OtherRun&) = delete;
    OtherRun& operator=(const OtherRun&) = delete;

    bool held() const { return result_ == 'h'; }
    // Refused because another process holds the lock.
    bool refused() const { return result_ == 'e'; }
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
    char result_ = 0;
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

// What a start from the desktop, a terminal, su, sudo or ssh may each set its
// own way.
constexpr const char* StartVariables[] = {"HOME",           "XDG_RUNTIME_DIR", "TMPDIR",
                                          "XDG_STATE_HOME", "XDG_DATA_HOME",   "XDG_CONFIG_HOME",
                                          "XDG_CACHE_HOME"};

// Points each of those at a folder of its own (open to this user only) below
// `base`, or unsets them all when `base` is empty.
void setStartEnvironment(const QString& base) {
    for (const char* name : StartVariables) {
        if (base.isEmpty()) {
            qunsetenv(name);
            continue;
        }
        const QString folder = base + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        qputenv(name, QFile::encodeName(folder));
    }
}

// The home folder the password database gives for this user; empty when
// there is no entry.
QString homeFromPasswordDatabase() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_dir != nullptr ? QFile::decodeName(entry->pw_dir)
                                                        : QString();
}

// Removes, once the test is done, the folders that the lock file `path` sits
// in which were missing before it (nothing else is left in the user's home).
class FoldersMadeFor {
public:
    explicit FoldersMadeFor(const QString& path) {
        for (QString folder = QFileInfo(path).path(); !QFileInfo::exists(folder);
             folder = QFileInfo(folder).path()) {
            made_.append(folder);
        }
    }
    ~FoldersMadeFor() {
        for (const QString& folder : made_) {
            ::rmdir(QFile::encodeName(folder).constData());
        }
    }
    FoldersMadeFor(const FoldersMadeFor&) = delete;
    FoldersMadeFor& operator=(const FoldersMadeFor&) = delete;

private:
    QStringList made_; // deepest first
};

// Holds the kernel lock of the user's home folder while it lives: copies of
// a test that use the user's real lock (two build folders' tests run at once,
// say) take turns, so that none takes the lock another expects to take, nor
// removes the folders another has just made for it. The home's own lock makes
// no file and leaves nothing behind.
class HomeTakenInTurn {
public:
    explicit HomeTakenInTurn(const QString& home)
        : fd_(::open(QFile::encodeName(home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~HomeTakenInTurn() {
        if (fd_ >= 0) {
            ::close(fd_); // lets go of the lock
        }
    }
    HomeTakenInTurn(const HomeTakenInTurn&) = delete;
    HomeTakenInTurn& operator=(const HomeTakenInTurn&) = delete;

private:
    int fd_;
};

// Only the superuser can give a folder away (to "nobody").
constexpr uid_t OtherUser = 65534;
bool canGiveAway() {
    return ::geteuid() == 0;
}

// This user's primary group when it is the user's private group (named after
// the user, listing nobody else), read straight from the databases; none
// otherwise.
std::optional<gid_t> privateGroup() {
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr) {
        return std::nullopt;
    }
    const QByteArray name = user->pw_name;
    const gid_t primary = user->pw_gid;
    const struct group* found = ::getgrgid(primary);
    if (found == nullptr || name != found->gr_name) {
        return std::nullopt;
    }
    for (char** member = found->gr_mem; *member != nullptr; ++member) {
        if (name != *member) {
            return std::nullopt;
        }
    }
    return primary;
}

// A group that is not this user's private group, for a folder its group may
// write: "nobody"'s, which only the superuser can give a folder; or this
// user's primary group when that is no private one; none otherwise.
std::optional<gid_t> sharedGroup() {
    if (canGiveAway()) {
        return OtherUser;
    }
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr || privateGroup()) {
        return std::nullopt;
    }
    return user->pw_gid;
}

// Gives `path` (not followed) to this user and `group`, with the mode `mode`.
bool giveToGroup(const QString& path, gid_t group, mode_t mode) {
    const QByteArray native = QFile::encodeName(path);
    return ::lchown(native.constData(), ::geteuid(), group) == 0 &&
           ::chmod(native.constData(), mode) == 0;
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

// Makes every later renameat2 that asks for more than a plain rename (an
// exchange of two names, say) fail with EINVAL in this process, as on a file
// system that cannot do it; false when the system refuses the filter.
bool refuseNameSwaps() {
    constexpr unsigned FlagsAt =
        offsetof(seccomp_data, args[4]) + (std::endian::native == std::endian::little ? 0 : 4);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, FlagsAt),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Counters that forked runs share with the test// Counters that forked runs share with the test:
// anonymous shared memory, given back when the test is done.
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

// A process of "nobody" that opens `path` (a file or a folder, read-only, as
// anyone may where its mode lets them) and holds a kernel lock on it until it
// is killed: another user's hold on what was once open to them.
class HeldByAnotherUser {
public:
    explicit HeldByAnotherUser(const QString& path) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            char result = 'n';
            if (::setgroups(0, nullptr) == 0 && ::setresgid(OtherUser, OtherUser, OtherUser) == 0 &&
                ::setresuid(OtherUser, OtherUser, OtherUser) == 0) {
                const int fd =
                    ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    result = 'h';
                }
            }
            if (::write(ready[1], &result, 1) == 1 && result == 'h') {
                for (;;) {
                    ::pause();
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        if (pid_ <= 0 || ::read(ready[0], &result_, 1) != 1) {
            result_ = 0;
        }
        ::close(ready[0]);
    }
    ~HeldByAnotherUser() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    HeldByAnotherUser(const HeldByAnotherUser&) = delete;
    HeldByAnotherUser& operator=(const HeldByAnotherUser&) = delete;

    bool holds() const { return result_ == 'h'; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    char result_ = 0;
};

// Runs `act` as "nobody" in a process of its own; true when it returned true.
bool asAnotherUser(const std::function<bool()>& act) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool done = ::setgroups(0, nullptr) == 0 &&
                          ::setresgid(OtherUser, OtherUser, OtherUser) == 0 &&
                          ::setresuid(OtherUser, OtherUser, OtherUser) == 0 && act();
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The names in `folder`, sorted.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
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

    // A lock file that cannot be made (its folder's path runs through a file,
    // or the folder is closed to the user) says nothing about another
    // instance.
    void lockThatCannotBeMadeIsNoSecondInstance() {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("file")), "x");
        const QString throughAFile = dir.filePath(QStringLiteral("file/deeper/korimaru.lock"));
        InstanceLock lock(throughAFile);
        QCOMPARE(lock.acquire(), Unavailable);
        QVERIFY(!lock.problem().isEmpty());
        QVERIFY_THROWS_EXCEPTION(StartupRefused, anotherInstanceRunning(lock));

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
        if (sharedGroup()) {
            QTest::newRow("a group not the user's private one can write")
                << QStringLiteral("group");
        }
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
            QVERIFY(giveToGroup(folder, *sharedGroup(), 0770));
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
        QVERIFY_THROWS_EXCEPTION(StartupRefused, anotherInstanceRunning(lock));
        QVERIFY(!QFile::exists(path));
    }

    // The program with a lock that cannot be made ends with the start-up
    // error message followed, after a blank line, by the reason: a user who
    // started it from a menu sees no terminal.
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
        if (canGiveAway()) {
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
            writeFile(path + QStringLiteral("/something"), "x");
        } else if (kind == QStringLiteral("other user")) {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), OtherUser, OtherUser), 0);
        }
        MessageBoxScript boxes;
        StartupProgram program(StartupSettings{}, dir.path().toStdString(), {}, path);
        QCOMPARE(program.start(), StartupOutcome::Ended);
        QCOMPARE(boxes.texts.size(), 1);
        const QString text = boxes.texts[0];
        const QString sentence = QString::fromStdU16String(Text(startup_text::StartupFailed));
        QVERIFY2(text.startsWith(sentence + QStringLiteral("\n\n")), qPrintable(text));
        QVERIFY2(text.contains(path) && text.contains(reason), qPrintable(text));
        // Japanese all through: no Latin letters but those of the program's
        // name and of the path.
        QString rest = text;
        rest.remove(path).remove(folder).remove(QStringLiteral("korimaru"));
        QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
        QCOMPARE(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
        QVERIFY(program.session().ShuttingDown);
        QVERIFY(!program.mainWindow().isVisible());
    }

    // Every start of one user shares one lock, whatever environment it was
    // started with (the desktop's, a terminal's after su or ssh, another
    // TMPDIR): a second start whose folders all differ from the first's, or
    // are not set at all, is refused while the first runs.
    void secondStartWithAnotherEnvironmentIsRefused() {
        QCOMPARE(InstanceLock::defaultPath(),
                 InstanceLock::defaultPathFor(homeFromPasswordDatabase()));
        const HomeTakenInTurn turn(homeFromPasswordDatabase());
        const FoldersMadeFor tidy(InstanceLock::defaultPath());
        QTemporaryDir desktop;
        QTemporaryDir terminal;
        OtherRun first(QString(), [&] { setStartEnvironment(desktop.path()); });
        if (first.refused()) {
            QSKIP("a korimaru of this user is running");
        }
        QVERIFY(first.held());
        for (const QString& environment : {terminal.path(), QString()}) {
            OtherRun second(QString(), [&] { setStartEnvironment(environment); });
            QVERIFY2(second.refused(), qPrintable(environment));
        }
        // Once the first has crashed, the next start takes its lock over (and
        // removes the file when it ends).
        first.crash();
        InstanceLock next;
        QCOMPARE(next.acquire(), Held);
    }

    // The lock's place follows from the home folder alone: in it when it is a
    // folder of the user's own (reached through a link or not), with the
    // missing folders made open to the user only; otherwise a folder named
    // after the user's number in /tmp.
    void lockPlaceFollowsTheHome_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("inHome");
        QTest::newRow("a folder of the user's own") << QStringLiteral("own") << true;
        QTest::newRow("a link to one") << QStringLiteral("link") << true;
        QTest::newRow("missing") << QStringLiteral("missing") << false;
        QTest::newRow("a file") << QStringLiteral("file") << false;
        QTest::newRow("a relative path") << QStringLiteral("relative") << false;
        QTest::newRow("none") << QString() << false;
        if (canGiveAway()) {
            QTest::newRow("another user's folder") << QStringLiteral("other user") << false;
        } else if (QFileInfo(QStringLiteral("/")).ownerId() != ::geteuid()) {
            QTest::newRow("the superuser's folder") << QStringLiteral("root folder") << false;
        }
    }
    void lockPlaceFollowsTheHome() {
        QFETCH(QString, kind);
        QFETCH(bool, inHome);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("home"));
        QString home = folder;
        if (kind == QStringLiteral("own") || kind == QStringLiteral("other user")) {
            QVERIFY(QDir().mkdir(folder));
        } else if (kind == QStringLiteral("link")) {
            QVERIFY(QDir().mkdir(folder));
            home = dir.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(folder, home));
        } else if (kind == QStringLiteral("file")) {
            writeFile(folder, "x");
        } else if (kind == QStringLiteral("relative")) {
            home = QStringLiteral("home");
        } else if (kind == QStringLiteral("root folder")) {
            home = QStringLiteral("/");
        } else if (kind.isEmpty()) {
            home.clear();
        }
        if (kind == QStringLiteral("other user")) {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), OtherUser, OtherUser), 0);
        }
        const QString path = InstanceLock::defaultPathFor(home);
        if (!inHome) {
            QCOMPARE(path, QStringLiteral("/tmp/korimaru-%1/korimaru.lock").arg(::geteuid()));
            return;
        }
        QCOMPARE(path, home + QStringLiteral("/.local/state/korimaru/korimaru.lock"));
        InstanceLock lock(path);
        QCOMPARE(lock.acquire(), Held);
        for (const char* made : {"/.local", "/.local/state", "/.local/state/korimaru"}) {
            QCOMPARE(modeOf(folder + QLatin1String(made)), mode_t{0700});
        }
        InstanceLock second(path);
        QCOMPARE(second.acquire(), HeldElsewhere);
    }

    // Every folder from the home down to the lock is looked at, not only the
    // lock's own: one that another user owns or can write (a link of the
    // user's own may lead there), or a link another user owns, would let
    // them move the lock folder away under a running korimaru. Such a start
    // is refused, saying why, and nothing is made there. The way through a
    // link of the user's own to a folder of the user's own is fine.
    void wayFromTheHomeIsLookedAt_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: the lock is taken
        QTest::newRow("the user's own folders, made") << QStringLiteral("own") << QString();
        QTest::newRow("a link of the user's own to a folder of the user's own")
            << QStringLiteral("own link") << QString();
        // With a umask of 002, programs make the folders 0775; in the user's
        // private group nobody else can write them.
        if (privateGroup()) {
            QTest::newRow("folders on the way and the lock's the user's private group can write")
                << QStringLiteral("private group") << QString();
        }
        if (sharedGroup()) {
            QTest::newRow("a folder on the way a group not the user's private one can write")
                << QStringLiteral("group") << QStringLiteral("他のユーザーも書き込めるため");
        }
        if (privateGroup()) {
            QTest::newRow("a folder on the way the user's private group and anyone can write")
                << QStringLiteral("private group, anyone")
                << QStringLiteral("他のユーザーも書き込めるため");
        }
        QTest::newRow("a folder on the way anyone can write, sticky")
            << QStringLiteral("sticky") << QStringLiteral("他のユーザーも書き込めるため");
        QTest::newRow("the home, anyone can write")
            << QStringLiteral("open home") << QStringLiteral("他のユーザーも書き込めるため");
        QTest::newRow("a link to a shared sticky folder")
            << QStringLiteral("link to shared") << QStringLiteral("他のユーザーも書き込めるため");
        QTest::newRow("a link through a file")
            << QStringLiteral("link to file") << QStringLiteral("フォルダではありません");
        if (canGiveAway()) {
            QTest::newRow("a link to another user's folder")
                << QStringLiteral("link to other") << QStringLiteral("他のユーザーのもの");
            QTest::newRow("another user's link to a folder of the user's own")
                << QStringLiteral("others link")
                << QStringLiteral("他のユーザーのシンボリックリンク");
        }
    }
    void wayFromTheHomeIsLookedAt() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString local = home + QStringLiteral("/.local");
        const QString state = local + QStringLiteral("/state");
        QVERIFY(QDir().mkpath(local));
        const auto mode = [](const QString& folder, mode_t bits) {
            return ::chmod(QFile::encodeName(folder).constData(), bits) == 0;
        };
        QVERIFY(mode(home, 0700) && mode(local, 0700));
        // Where the link on the way leads, when there is one: a relative
        // link, so that the way does not pass the shared /tmp above.
        QString target;
        if (kind == QStringLiteral("own link") || kind == QStringLiteral("others link")) {
            target = dir.filePath(QStringLiteral("own-state"));
            QVERIFY(QDir().mkdir(target) && mode(target, 0700));
        } else if (kind == QStringLiteral("link to other")) {
            target = dir.filePath(QStringLiteral("others"));
            QVERIFY(QDir().mkdir(target) && mode(target, 0755));
            QCOMPARE(::chown(QFile::encodeName(target).constData(), OtherUser, OtherUser), 0);
        } else if (kind == QStringLiteral("link to shared")) {
            target = dir.filePath(QStringLiteral("shared"));
            QVERIFY(QDir().mkdir(target) && mode(target, 01777));
        } else if (kind == QStringLiteral("link to file")) {
            target = dir.filePath(QStringLiteral("file"));
            writeFile(target, "x");
        }
        if (!target.isEmpty()) {
            QVERIFY(QFile::link(QStringLiteral("../../") + QFileInfo(target).fileName(), state));
        }
        if (kind == QStringLiteral("others link")) {
            QCOMPARE(::lchown(QFile::encodeName(state).constData(), OtherUser, OtherUser), 0);
        } else if (kind == QStringLiteral("private group")) {
            QVERIFY(QDir().mkdir(state));
            QVERIFY(giveToGroup(local, *privateGroup(), 0775));
            QVERIFY(giveToGroup(state, *privateGroup(), 0775));
            // The lock's own folder too, made by hand: open to others, it is
            // replaced by a private one, not refused.
            QVERIFY(QDir().mkdir(state + QStringLiteral("/korimaru")));
            QVERIFY(giveToGroup(state + QStringLiteral("/korimaru"), *privateGroup(), 0775));
        } else if (kind == QStringLiteral("group")) {
            QVERIFY(giveToGroup(local, *sharedGroup(), 0770));
        } else if (kind == QStringLiteral("private group, anyone")) {
            QVERIFY(giveToGroup(local, *privateGroup(), 0777));
        } else if (kind == QStringLiteral("sticky")) {
            QVERIFY(mode(local, 01777));
        } else if (kind == QStringLiteral("open home")) {
            QVERIFY(mode(home, 0777));
        }
        const QString path = state + QStringLiteral("/korimaru/korimaru.lock");
        InstanceLock lock(path, home);
        if (reason.isEmpty()) {
            QCOMPARE(lock.acquire(), Held);
            QVERIFY(QFileInfo(path).isFile());
            QCOMPARE(modeOf(QFileInfo(path).path()), mode_t{0700});
            InstanceLock second(path, home);
            QCOMPARE(second.acquire(), HeldElsewhere);
            return;
        }
        QCOMPARE(lock.acquire(), Unavailable);
        QVERIFY2(lock.problem().contains(reason), qPrintable(lock.problem()));
        QVERIFY_THROWS_EXCEPTION(StartupRefused, anotherInstanceRunning(lock));
        // Nothing was made where the way is not the user's alone.
        if (!target.isEmpty() && QFileInfo(target).isDir() &&
            kind != QStringLiteral("others link")) {
            QCOMPARE(entriesOf(target), QStringList());
        }
    }

    // The case a user met: the user's own link on the way leads into a folder
    // another user owns, and that user moves the lock folder away under a
    // running korimaru. The next start of the user must not run beside it:
    // either the first start was refused, or the second is.
    void anotherUserMovingTheLockFolderAwayLetsNoSecondStartThrough() {
        if (!canGiveAway()) {
            QSKIP("only the superuser can give a folder to another user");
        }
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString others = dir.filePath(QStringLiteral("others"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.local")));
        QVERIFY(QDir().mkdir(others));
        QCOMPARE(::chmod(QFile::encodeName(others).constData(), 0755), 0);
        QCOMPARE(::chown(QFile::encodeName(others).constData(), OtherUser, OtherUser), 0);
        QVERIFY(
            QFile::link(QStringLiteral("../../others"), home + QStringLiteral("/.local/state")));
        const QString path = home + QStringLiteral("/.local/state/korimaru/korimaru.lock");
        InstanceLock first(path, home);
        const bool firstRuns = first.acquire() == Held;
        if (firstRuns) {
            QVERIFY(asAnotherUser([&others] {
                return ::rename(QFile::encodeName(others + QStringLiteral("/korimaru")).constData(),
                                QFile::encodeName(others + QStringLiteral("/moved")).constData()) ==
                       0;
            }));
        }
        InstanceLock second(path, home);
        const bool secondRuns = second.acquire() == Held;
        QVERIFY2(!(firstRuns && secondRuns), "two starts of one user run at once");
        QVERIFY(!firstRuns);
        QVERIFY(first.problem().contains(QStringLiteral("他のユーザーのもの")));
    }

    // An account with no home in the password database keeps its lock in
    // the shared /tmp, the one place where a folder others can write (sticky,
    // the superuser's) is allowed on the way.
    void accountWithoutAHomeLocksInTheSharedTmp() {
        if (!canGiveAway()) {
            QSKIP("only the superuser can act as an account without a home");
        }
        constexpr uid_t Homeless = 54321;
        if (::getpwuid(Homeless) != nullptr) {
            QSKIP("the test's account number has an entry in the password database");
        }
        const QString folder = QStringLiteral("/tmp/korimaru-%1").arg(Homeless);
        QDir(folder).removeRecursively();
        const pid_t pid = ::fork();
        if (pid == 0) {
            char result = '?';
            if (::setgroups(0, nullptr) == 0 && ::setresgid(Homeless, Homeless, Homeless) == 0 &&
                ::setresuid(Homeless, Homeless, Homeless) == 0) {
                InstanceLock lock;
                InstanceLock second;
                result = lock.path() != folder + QStringLiteral("/korimaru.lock") ? 'p'
                         : lock.acquire() != Held                                 ? 'n'
                         : second.acquire() != HeldElsewhere                      ? '2'
                                                                                  : 'h';
            }
            ::_exit(result);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QDir(folder).removeRecursively();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(static_cast<char>(WEXITSTATUS(status)), 'h');
    }

    // The lock's folder and file may have been open to others once (0755,
    // 0644: made so by hand, or by an older korimaru), and another user may
    // still hold them open with a kernel lock on them. That lock is no
    // running korimaru: the start takes the lock, a second start of the user
    // is refused as running, and the folder and file are private afterwards.
    void lockOnceOpenToOthersIsHeldByNobodyElse_data() {
        QTest::addColumn<bool>("heldFile");
        QTest::addColumn<bool>("heldFolder");
        // The folder made private by hand afterwards, the file left open.
        QTest::addColumn<bool>("folderClosedSince");
        // The process the file names, as a run names itself: none that runs,
        // the other user's that holds it, or a process of this user's that
        // does not hold it. None of them is a run of this user's.
        QTest::addColumn<QString>("names");
        const QString none = QStringLiteral("none");
        QTest::newRow("the file held") << true << false << false << none;
        QTest::newRow("the folder held") << false << true << false << none;
        QTest::newRow("both held") << true << true << false << none;
        QTest::newRow("neither held") << false << false << false << none;
        QTest::newRow("the file held, the folder private since") << true << false << true << none;
        QTest::newRow("the folder held, private since") << false << true << true << none;
        QTest::newRow("both held, the folder private since") << true << true << true << none;
        QTest::newRow("the file held by the process it names")
            << true << false << false << QStringLiteral("holder");
        QTest::newRow("both held, the file naming a process of the user's")
            << true << true << false << QStringLiteral("user's");
    }
    void lockOnceOpenToOthersIsHeldByNobodyElse() {
        QFETCH(bool, heldFile);
        QFETCH(bool, heldFolder);
        QFETCH(bool, folderClosedSince);
        QFETCH(QString, names);
        if (!canGiveAway()) {
            QSKIP("only the superuser can act as another user");
        }
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath(QStringLiteral("lock"));
        const QString path = folder + QStringLiteral("/korimaru.lock");
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        writeFile(path, "12345\nkorimaru\nelsewhere\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        std::optional<HeldByAnotherUser> onFile;
        std::optional<HeldByAnotherUser> onFolder;
        if (heldFile) {
            onFile.emplace(path);
            QVERIFY(onFile->holds());
        }
        if (names != QStringLiteral("none")) {
            const qint64 named = names == QStringLiteral("holder")
                                     ? onFile->pid()
                                     : QCoreApplication::applicationPid();
            writeFile(path, QByteArray::number(named) + "\nkorimaru\n" +
                                QSysInfo::machineHostName().toUtf8() + '\n');
        }
        if (heldFolder) {
            onFolder.emplace(folder);
            QVERIFY(onFolder->holds());
        }
        if (folderClosedSince) {
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        }
        InstanceLock lock(path);
        QCOMPARE(lock.acquire(), Held);
        QVERIFY2(lock.problem().isEmpty(), qPrintable(lock.problem()));
        InstanceLock second(path);
        QCOMPARE(second.acquire(), HeldElsewhere);
        QCOMPARE(modeOf(folder), mode_t{0700});
        QCOMPARE(modeOf(path), mode_t{0600});
        // The folder put aside is gone.
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("lock")});
    }

    // A run of this user's that holds the lock folder's own kernel lock for
    // long (stopped in the middle of its start, say) is no other user's: the
    // folder is not replaced under it, and a start meanwhile is refused,
    // saying so.
    void folderHeldLongByARunOfTheUsersStays() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("lock"));
        const QString path = folder + QStringLiteral("/korimaru.lock");
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        const QByteArray native = QFile::encodeName(folder);
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const char result = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'h' : 'n';
            if (::write(ready[1], &result, 1) == 1 && result == 'h') {
                for (;;) {
                    ::pause();
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char result = 0;
        const bool answered = ::read(ready[0], &result, 1) == 1;
        ::close(ready[0]);
        struct stat was {};
        QCOMPARE(::stat(native.constData(), &was), 0);
        InstanceLock lock(path);
        const InstanceLock::Result got = lock.acquire();
        struct stat now {};
        const bool there = ::stat(native.constData(), &now) == 0;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        QVERIFY(answered && result == 'h');
        QCOMPARE(got, Unavailable);
        QVERIFY2(lock.problem().contains(QStringLiteral("他の起動にロックされ続けています")),
                 qPrintable(lock.problem()));
        QVERIFY(there && now.st_ino == was.st_ino);
        QVERIFY(!QFile::exists(path));
    }

    // A korimaru that runs while its lock's folder or file are opened to
    // others (a `chmod -R go+rX` of the home, say) still holds the lock: a
    // second start is refused as running, not let through on a new folder or
    // file, even with another user holding the folder open and locked; once
    // the first has ended, a start takes the lock again.
    void runningLockOpenedToOthersSinceStillHolds_data() {
        QTest::addColumn<mode_t>("folderMode");
        QTest::addColumn<mode_t>("fileMode");
        QTest::addColumn<bool>("heldFolder");
        QTest::newRow("the file opened") << mode_t{0700} << mode_t{0644} << false;
        QTest::newRow("the folder opened") << mode_t{0755} << mode_t{0600} << false;
        QTest::newRow("both opened") << mode_t{0755} << mode_t{0644} << false;
        if (canGiveAway()) {
            QTest::newRow("both opened, another user holding the folder")
                << mode_t{0755} << mode_t{0644} << true;
        }
    }
    void runningLockOpenedToOthersSinceStillHolds() {
        QFETCH(mode_t, folderMode);
        QFETCH(mode_t, fileMode);
        QFETCH(bool, heldFolder);
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath(QStringLiteral("lock"));
        const QString path = folder + QStringLiteral("/korimaru.lock");
        // The first run, in a process of its own as a start is.
        OtherRun first(path);
        QVERIFY(first.held());
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), folderMode), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), fileMode), 0);
        std::optional<HeldByAnotherUser> onFolder;
        if (heldFolder) {
            onFolder.emplace(folder);
            QVERIFY(onFolder->holds());
        }
        {
            InstanceLock second(path);
            QCOMPARE(second.acquire(), HeldElsewhere);
        }
        first.crash();
        InstanceLock third(path);
        QCOMPARE(third.acquire(), Held);
        QVERIFY2(third.problem().isEmpty(), qPrintable(third.problem()));
        QCOMPARE(modeOf(folder), mode_t{0700});
        QCOMPARE(modeOf(path), mode_t{0600});
    }

    // On a file system that cannot swap two names in one step, a lock folder
    // open to others is still replaced by a new private one (the old one put
    // aside and removed), not only made private where it stands: a kernel
    // lock that another user took on it through an opening made while it was
    // open to them would otherwise keep every start off.
    void folderOpenToOthersIsReplacedWhereNamesCannotBeSwapped() {
        if (!canGiveAway()) {
            QSKIP("only the superuser can act as another user");
        }
        QTemporaryDir dir;
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath(QStringLiteral("lock"));
        const QString path = folder + QStringLiteral("/korimaru.lock");
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        writeFile(path, "12345\nkorimaru\nelsewhere\n");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        HeldByAnotherUser onFolder(folder);
        QVERIFY(onFolder.holds());
        HeldByAnotherUser onFile(path);
        QVERIFY(onFile.holds());
        const pid_t pid = ::fork();
        if (pid == 0) {
            char result = 's';
            if (refuseNameSwaps()) {
                InstanceLock lock(path);
                InstanceLock second(path);
                result = lock.acquire() != Held              ? 'n'
                         : second.acquire() != HeldElsewhere ? '2'
                                                             : 'h';
                if (result == 'n') {
                    qWarning("%s", qPrintable(lock.problem()));
                }
            }
            ::_exit(result);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        if (WEXITSTATUS(status) == 's') {
            QSKIP("cannot filter the system calls of a process");
        }
        QCOMPARE(static_cast<char>(WEXITSTATUS(status)), 'h');
        QCOMPARE(modeOf(folder), mode_t{0700});
        // The folder put aside is gone.
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("lock")});
    }

    // Runs that start together on a lock folder open to others each want to
    // replace it: exactly one of them holds the lock in every round, none is
    // refused for a reason, and no folder is left aside; so too where the
    // file system cannot swap two names in one step.
    void runsReplacingAnOpenFolderTogetherLetExactlyOneThrough_data() {
        QTest::addColumn<bool>("swaps");
        QTest::newRow("names swapped in one step") << true;
        QTest::newRow("names that cannot be swapped") << false;
    }
    void runsReplacingAnOpenFolderTogetherLetExactlyOneThrough() {
        QFETCH(bool, swaps);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("lock"));
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/korimaru.lock");
        const QByteArray nativeFolder = QFile::encodeName(folder);
        struct Counters {
            std::atomic<int> round;
            std::atomic<int> tried;
            std::atomic<int> done;
            std::atomic<int> held;
            std::atomic<int> notOne;
            std::atomic<int> unavailable;
            std::atomic<int> unfiltered;
        };
        SharedCounters<Counters> counters;
        QVERIFY(counters.mapped());
        constexpr int Runs = 6;
        constexpr int Rounds = 200;
        const auto run = [&] {
            if (!swaps && !refuseNameSwaps()) {
                ++counters->unfiltered;
            }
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
                    if (result == Held) {
                        ++counters->held;
                    }
                    if (++counters->tried == Runs * round && counters->held != 1) {
                        ++counters->notOne;
                    }
                    while (counters->tried < Runs * round) {
                        ::sched_yield();
                    }
                }
                ++counters->done;
            }
        };
        // Before every round, the folder is opened to others again.
        const auto openFolder = [&] {
            for (int round = 1; round <= Rounds; ++round) {
                while (counters->done < Runs * (round - 1)) {
                    ::sched_yield();
                }
                ::chmod(nativeFolder.constData(), 0755);
                counters->held = 0;
                counters->round = round;
            }
        };
        QVERIFY(inForkedRuns(Runs, run, openFolder));
        if (counters->unfiltered != 0) {
            QSKIP("cannot filter the system calls of a process");
        }
        const int notOne = counters->notOne;
        const int unavailable = counters->unavailable;
        QCOMPARE(notOne, 0);
        QCOMPARE(unavailable, 0);
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("lock")});
    }
};

QTEST_MAIN(StartupInstanceLockTest)
#include "startup_instance_lock_test.moc"
