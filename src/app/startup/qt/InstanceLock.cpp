#include "app/startup/qt/InstanceLock.h"

#include "app/startup/StartupContext.h"
#include "platform/UserAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace korimaru {

namespace {

constexpr const char* LockFileName = "korimaru.lock";

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why `folder` cannot hold the lock; empty when it is a folder (not a link to
// one) of this user's own that no other user can write, so that nobody else
// can create, replace or remove the lock file in it. The name is cleaned
// first: "link/" would lead through the link where "link" is the link itself,
// and every check must see the same name.
QString folderProblem(QString folder) {
    folder = QDir::cleanPath(folder);
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0) {
        return QStringLiteral("ロックファイルのフォルダ %1 を調べられません（%2）。")
            .arg(folder, systemError(errno));
    }
    if (S_ISLNK(info.st_mode)) {
        return QStringLiteral("ロックファイルのフォルダ %1 がシンボリックリンクのため使えません。")
            .arg(folder);
    }
    if (!S_ISDIR(info.st_mode)) {
        return QStringLiteral("ロックファイルのフォルダ %1 がフォルダではありません。").arg(folder);
    }
    if (info.st_uid != ::geteuid()) {
        return QStringLiteral(
                   "ロックファイルのフォルダ %1 が他のユーザーのものであるため使えません。")
            .arg(folder);
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return QStringLiteral(
                   "ロックファイルのフォルダ %1 に他のユーザーも書き込めるため使えません。")
            .arg(folder);
    }
    return {};
}

// Writes who holds the lock, for a person looking at the file; the lock
// itself is the kernel's, so a failure here costs nothing.
void writeHolder(int fd) {
    const QByteArray holder = QByteArray::number(static_cast<qint64>(::getpid())) + "\nkorimaru\n" +
                              QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, holder.constData(), holder.size(), 0);
    }
}

// Holds the lock folder's own kernel lock while a run looks at, removes,
// makes and locks the file in it. Without it, a run that found a stray entry
// (another user's file, a FIFO, a link) and removes it by name could remove
// the file another run has just made and locked in its place: both would run.
// The runs only ever hold it for a moment, so one that cannot get it within
// about two seconds gives up rather than wait for ever.
class FolderGuard {
public:
    FolderGuard() = default;
    ~FolderGuard() {
        if (fd_ >= 0) {
            ::close(fd_); // lets go of the lock
        }
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

    // Why the folder's lock cannot be had; empty once it is held.
    QString take(const QString& folder) {
        fd_ = ::open(QFile::encodeName(folder).constData(),
                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0) {
            return QStringLiteral("ロックファイルのフォルダ %1 を開けません（%2）。")
                .arg(folder, systemError(errno));
        }
        constexpr int Tries = 2000;
        constexpr timespec Pause{0, 1'000'000}; // 1 ms
        for (int attempt = 0; attempt < Tries; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                return {};
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                return QStringLiteral("ロックファイルのフォルダ %1 をロックできません（%2）。")
                    .arg(folder, systemError(errno));
            }
            ::nanosleep(&Pause, nullptr);
        }
        return QStringLiteral("ロックファイルのフォルダ %1 が他の起動にロックされ続けています。")
            .arg(folder);
    }

private:
    int fd_ = -1;
};

// Makes `folder` and those of its parents that are missing, each open to this
// user only; 0 once it is there (whatever it is: the folder's checks look at
// it next), else the error.
int makeFolder(const QString& folder) {
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) {
        return 0;
    }
    if (errno != ENOENT) {
        return errno;
    }
    const QString parent = QFileInfo(folder).path();
    if (parent == folder) {
        return ENOENT;
    }
    if (const int error = makeFolder(parent); error != 0) {
        return error;
    }
    return ::mkdir(native.constData(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

} // namespace

QString InstanceLock::defaultPath() {
    // The account's home as the password database gives it, never $HOME, which
    // each start may set its own way.
    return defaultPathFor(QFile::decodeName(accountHomeFolder().c_str()));
}

QString InstanceLock::defaultPathFor(const QString& home) {
    struct stat info {};
    if (QDir::isAbsolutePath(home) && ::stat(QFile::encodeName(home).constData(), &info) == 0 &&
        S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
        return QDir::cleanPath(home + QStringLiteral("/.local/state/korimaru/") +
                               QString::fromLatin1(LockFileName));
    }
    // An account without a home of its own still gets one place, from its
    // number alone. In the shared /tmp another user may have taken that name
    // first: the folder's checks then refuse the start, saying why, which
    // is better than a place that two starts of the user could see apart.
    return QStringLiteral("/tmp/korimaru-%1/%2")
        .arg(static_cast<qulonglong>(::geteuid()))
        .arg(QString::fromLatin1(LockFileName));
}

// The path is cleaned once, so that the folder's checks and every use of the
// file see the same name.
InstanceLock::InstanceLock(const QString& path) : path_(QDir::cleanPath(path)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        // Removed while still held, so that a run that opened the file just
        // now finds, once it gets the lock, that the name leads elsewhere.
        // No folder lock is needed: while the file is held no other run
        // removes it (it is a regular file of this user's), so the name still
        // leads to it here.
        ::unlink(QFile::encodeName(path_).constData());
        ::close(fd_);
    }
}

InstanceLock::Result InstanceLock::acquire() {
    problem_.clear();
    if (fd_ >= 0) {
        return Result::Held;
    }
    const QString folder = QFileInfo(path_).path();
    if (const int error = makeFolder(folder); error != 0) {
        problem_ = QStringLiteral("ロックファイルのフォルダ %1 を作成できません（%2）。")
                       .arg(folder, systemError(error));
        return Result::Unavailable;
    }
    problem_ = folderProblem(folder);
    if (!problem_.isEmpty()) {
        return Result::Unavailable;
    }
    FolderGuard guard;
    problem_ = guard.take(folder);
    if (!problem_.isEmpty()) {
        return Result::Unavailable;
    }
    const QByteArray file = QFile::encodeName(path_);
    // A run that ends removes the file while it still holds it; a run that
    // opened the old file meanwhile then tries again with the new one.
    bool madeReadable = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Only a regular file can be a run's lock: a folder, a FIFO or a link
        // in its place was put there by someone's hand, never by a run, and is
        // taken away (a folder only when it is empty). The folder is this
        // user's alone, so nobody else can put another back meanwhile, and
        // its lock keeps every other run out until this one is done.
        struct stat entry {};
        const bool found = ::lstat(file.constData(), &entry) == 0;
        // Another user's file (the superuser's, say) is no run's lock either:
        // no run of that user takes its lock in this user's folder.
        if (found && S_ISREG(entry.st_mode) && entry.st_uid != ::geteuid()) {
            if (::unlink(file.constData()) != 0 && errno != ENOENT) {
                problem_ = QStringLiteral(
                               "ロックファイル %1 が他のユーザーのもので、取り除けません（%2）。")
                               .arg(path_, systemError(errno));
                return Result::Unavailable;
            }
            continue;
        }
        if (found && !S_ISREG(entry.st_mode)) {
            const int removed =
                S_ISDIR(entry.st_mode) ? ::rmdir(file.constData()) : ::unlink(file.constData());
            if (removed != 0 && errno != ENOENT) {
                problem_ = QStringLiteral(
                               "ロックファイル %1 が通常のファイルではなく、取り除けません（%2）。")
                               .arg(path_, systemError(errno));
                return Result::Unavailable;
            }
            continue;
        }
        constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::open(file.constData(), O_RDWR | O_CREAT | Flags, 0600);
        const int openError = errno;
        if (fd < 0 && openError == EACCES) {
            // A file this user may not write (left read-only) is locked all
            // the same: the kernel's lock needs no write access, and the
            // holder it names is only for a person to read.
            fd = ::open(file.constData(), O_RDONLY | Flags);
            // One this user may not even read is made readable again, once:
            // it is a file of the user's own folder.
            if (fd < 0 && errno == EACCES && !madeReadable &&
                ::chmod(file.constData(), 0600) == 0) {
                madeReadable = true;
                continue;
            }
        }
        if (fd < 0) {
            problem_ = QStringLiteral("ロックファイル %1 を開けません（%2）。")
                           .arg(path_, systemError(openError));
            return Result::Unavailable;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd); // replaced since it was looked at: looked at again
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                return Result::HeldElsewhere;
            }
            problem_ = QStringLiteral("ロックファイル %1 をロックできません（%2）。")
                           .arg(path_, systemError(error));
            return Result::Unavailable;
        }
        struct stat named {};
        if (::lstat(file.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            fd_ = fd;
            writeHolder(fd_);
            return Result::Held;
        }
        ::close(fd);
    }
    problem_ = QStringLiteral("ロックファイル %1 が作り直され続けています。").arg(path_);
    return Result::Unavailable;
}

bool anotherInstanceRunning(InstanceLock& lock) {
    switch (lock.acquire()) {
    case InstanceLock::Result::Held:
        return false;
    case InstanceLock::Result::HeldElsewhere:
        return true;
    case InstanceLock::Result::Unavailable:
        break;
    }
    // Said on the terminal too, for a start from one.
    const QString reason = QStringLiteral("多重起動防止のロックファイル %1 を作成できません。%2")
                               .arg(lock.path(), lock.problem());
    qWarning("korimaru: %s", qPrintable(reason));
    throw StartupRefused("the single-instance lock file cannot be made", reason.toStdU16String());
}

} // namespace korimaru
