#include "app/startup/qt/InstanceLock.h"

#include "app/startup/StartupContext.h"
#include "platform/Descriptor.h"
#include "platform/SystemErrorText.h"
#include "platform/UserAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace korimaru {

namespace {

constexpr const char* LockFileName = "korimaru.lock";

QString systemError(int error) {
    return QString::fromStdString(systemErrorText(error));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// This user or the superuser: nobody else can have made or changed what they
// own.
bool trustedOwner(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

// Whether a user other than this one (and the superuser) may write in the
// folder `info`: anyone may, or its group may and that group is not this
// user's private group (which holds nobody else: with a umask of 002, the
// folders other programs make are so).
bool othersCanWrite(const struct stat& info) {
    if ((info.st_mode & S_IWOTH) != 0) {
        return true;
    }
    return (info.st_mode & S_IWGRP) != 0 && !isAccountPrivateGroup(info.st_gid);
}

// Why the folder `info` (shown as `shown`) cannot be on the lock's way; empty
// when it is a folder of this user's or the superuser's that no other user
// can write. `shared` allows the sticky /tmp, where nobody can move or remove
// another user's entries.
QString wayFolderProblem(const struct stat& info, const QString& shown, bool shared) {
    if (!S_ISDIR(info.st_mode)) {
        return QStringLiteral("ロックファイルへの途中の %1 がフォルダではありません。").arg(shown);
    }
    if (!trustedOwner(info.st_uid)) {
        return QStringLiteral(
                   "ロックファイルへの途中のフォルダ %1 が他のユーザーのものであるため使えません。")
            .arg(shown);
    }
    const bool sticky = (info.st_mode & S_ISVTX) != 0 && info.st_uid == 0;
    if (othersCanWrite(info) && !(shared && sticky)) {
        return QStringLiteral(
                   "ロックファイルへの途中のフォルダ %1 に他のユーザーも書き込めるため使えません。")
            .arg(shown);
    }
    return {};
}

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Walks from the folder `from` (opened through links: the account's home may
// be reached through one) down `names`, one name at a time, each looked at
// itself and never through a link. A missing folder is made, open to this
// user only. A link is followed only when it is this user's or the
// superuser's, and the folders of its target are looked at in turn; every
// folder reached must pass wayFolderProblem. Each folder is held open from
// the moment it is looked at, so that what is looked at is what is used: on
// success `folder` holds the last one. Why not otherwise.
QString walkDown(const QString& from, bool checkFrom, bool shared, QStringList names,
                 Descriptor& folder) {
    folder =
        Descriptor(::open(QFile::encodeName(from).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        return QStringLiteral("ロックファイルへの途中のフォルダ %1 を開けません（%2）。")
            .arg(from, systemError(errno));
    }
    QString shown = from;
    const auto check = [&folder, &shown](bool sharedHere) {
        struct stat info {};
        if (::fstat(folder.get(), &info) != 0) {
            return QStringLiteral("ロックファイルへの途中のフォルダ %1 を調べられません（%2）。")
                .arg(shown, systemError(errno));
        }
        return wayFolderProblem(info, shown, sharedHere);
    };
    if (QString problem = checkFrom ? check(shared) : QString(); !problem.isEmpty()) {
        return problem;
    }
    int links = 0;
    while (!names.isEmpty()) {
        const QString name = names.takeFirst();
        if (name.isEmpty() || name == QLatin1String(".")) {
            continue;
        }
        const QByteArray native = QFile::encodeName(name);
        const bool up = name == QLatin1String("..");
        const QString here = up ? QFileInfo(shown).path() : joined(shown, name);
        Descriptor entry(
            ::openat(folder.get(), native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry.valid() && errno == ENOENT && !up) {
            if (::mkdirat(folder.get(), native.constData(), 0700) != 0 && errno != EEXIST) {
                return QStringLiteral(
                           "ロックファイルへの途中のフォルダ %1 を作成できません（%2）。")
                    .arg(here, systemError(errno));
            }
            entry = Descriptor(
                ::openat(folder.get(), native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        }
        if (!entry.valid()) {
            return QStringLiteral("ロックファイルへの途中のフォルダ %1 を開けません（%2）。")
                .arg(here, systemError(errno));
        }
        struct stat info {};
        if (::fstat(entry.get(), &info) != 0) {
            return QStringLiteral("ロックファイルへの途中のフォルダ %1 を調べられません（%2）。")
                .arg(here, systemError(errno));
        }
        if (S_ISLNK(info.st_mode)) {
            // The owner and the target are both read from the link held open:
            // they belong to the same link.
            if (!trustedOwner(info.st_uid)) {
                return QStringLiteral(
                           "ロックファイルへの途中の %1 が他のユーザーのシンボリックリンク"
                           "であるため使えません。")
                    .arg(here);
            }
            if (++links > kMaxLinks) {
                return QStringLiteral("ロックファイルへの途中の %1 を開けません（%2）。")
                    .arg(here, systemError(ELOOP));
            }
            QByteArray target(PATH_MAX, '\0');
            const ssize_t n = ::readlinkat(entry.get(), "", target.data(), target.size());
            if (n <= 0 || n >= target.size()) {
                return QStringLiteral(
                           "ロックファイルへの途中のシンボリックリンク %1 を読めません（%2）。")
                    .arg(here, systemError(n < 0 ? errno : ENAMETOOLONG));
            }
            target.truncate(static_cast<qsizetype>(n));
            const QString to = QFile::decodeName(target);
            if (to.startsWith(QLatin1Char('/'))) {
                folder = Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                shown = QStringLiteral("/");
                if (!folder.valid()) {
                    return QStringLiteral("ロックファイルへの途中のフォルダ / を開けません（%1）。")
                        .arg(systemError(errno));
                }
                if (QString problem = check(false); !problem.isEmpty()) {
                    return problem;
                }
            }
            names = to.split(QLatin1Char('/'), Qt::SkipEmptyParts) + names;
            continue;
        }
        if (QString problem = wayFolderProblem(info, here, false); !problem.isEmpty()) {
            return problem;
        }
        folder = std::move(entry);
        shown = here;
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

// The effective user of the process whose /proc folder is `process`, as its
// status says (the folder's owner would not do: a process that changed its
// user shows as the superuser's); -1 when it cannot be read.
qint64 processUser(const QByteArray& process) {
    Descriptor file(::open((process + "/status").constData(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return -1;
    }
    char text[4096];
    const ssize_t n = ::read(file.get(), text, sizeof text);
    if (n <= 0) {
        return -1;
    }
    for (const QByteArray& line : QByteArray(text, n).split('\n')) {
        if (line.startsWith("Uid:")) {
            // Real, effective, saved and file system user.
            const QList<QByteArray> users = line.mid(4).simplified().split(' ');
            bool isNumber = false;
            const qint64 user = users.size() >= 2 ? users[1].toLongLong(&isNumber) : -1;
            return isNumber ? user : -1;
        }
    }
    return -1;
}

// Whether the lock file in the folder `dir` is held by a running korimaru of
// this user's on this machine: the process its first line names is this
// user's and holds the file open (only a run holding the lock writes its
// number there). A lock file or folder that others could open may carry a
// kernel lock that another user took on it, which says nothing of a run;
// this does, before such a file or folder is made anew.
bool heldByRunningKorimaru(int dir) {
    Descriptor file(::openat(dir, LockFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    char text[24] = {};
    const ssize_t n = ::pread(file.get(), text, sizeof text - 1, 0);
    if (n <= 0) {
        return false;
    }
    bool isNumber = false;
    const qint64 pid = QByteArray(text, n).split('\n').first().toLongLong(&isNumber);
    if (!isNumber || pid <= 0) {
        return false;
    }
    const QByteArray process = "/proc/" + QByteArray::number(pid);
    if (processUser(process) != static_cast<qint64>(::geteuid())) {
        return false;
    }
    DIR* open = ::opendir((process + "/fd").constData());
    if (open == nullptr) {
        return false;
    }
    // The opening made here to look at the file is no run's.
    const QByteArray looking = pid == ::getpid() ? QByteArray::number(file.get()) : QByteArray();
    bool holds = false;
    while (const dirent* entry = ::readdir(open)) {
        struct stat target {};
        if (entry->d_name != looking && ::fstatat(::dirfd(open), entry->d_name, &target, 0) == 0 &&
            sameFile(target, info)) {
            holds = true;
            break;
        }
    }
    ::closedir(open);
    return holds;
}

// Whether the kernel locks (flock) on the file `info` are all other users':
// each taken by a process that is not this user's, or that is gone. False
// when there is none, or when /proc/locks cannot be read.
bool lockedByOtherUsersOnly(const struct stat& info) {
    QFile file(QStringLiteral("/proc/locks"));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // The lines end their "device:inode" field with the inode. The device
    // is left aside (some file systems, btrfs for one, show another number
    // there than stat does): the folder's true holder is among the lines
    // found, so a run of this user's holding it is never missed.
    const QByteArray inode = ':' + QByteArray::number(static_cast<qulonglong>(info.st_ino));
    bool found = false;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line
    // has "->" after the number.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || !fields[5].endsWith(inode)) {
            continue;
        }
        found = true;
        if (processUser("/proc/" + fields[4]) == static_cast<qint64>(::geteuid())) {
            return false;
        }
    }
    return found;
}

// Takes the lock folder's own kernel lock through `folder`, which a run
// holds while it looks at, removes, makes and locks the file in it. Without
// it, a run that found a stray entry (another user's file, a FIFO, a link)
// and removes it by name could remove the file another run has just made and
// locked in its place: both would run. The runs only ever hold it for a
// moment, so one that cannot get it within about two seconds gives up rather
// than wait for ever. Why it cannot be had; empty once it is held.
QString takeFolderLock(int folder, const QString& shown) {
    constexpr int Tries = 2000;
    constexpr timespec Pause{0, 1'000'000}; // 1 ms
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) {
            return {};
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return QStringLiteral("ロックファイルのフォルダ %1 をロックできません（%2）。")
                .arg(shown, systemError(errno));
        }
        ::nanosleep(&Pause, nullptr);
    }
    return QStringLiteral("ロックファイルのフォルダ %1 が他の起動にロックされ続けています。")
        .arg(shown);
}

// A name no other entry has in `parent`, "<name>.XXXXXX" with six random
// letters or digits, made there as a folder open to this user only and held
// open (with its kernel lock, nobody else having been able to open it); an
// invalid descriptor when none could be made.
Descriptor makePrivateFolder(int parent, const QByteArray& name, QByteArray& made) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = QByteArray::fromStdString(randomSiblingName(name.toStdString()));
        if (made.isEmpty()) {
            return Descriptor();
        }
        if (::mkdirat(parent, made.constData(), 0700) == 0) {
            Descriptor fd(::openat(parent, made.constData(),
                                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (fd.valid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
                return fd;
            }
            ::unlinkat(parent, made.constData(), AT_REMOVEDIR);
            return Descriptor();
        }
        if (errno != EEXIST) {
            return Descriptor();
        }
    }
    return Descriptor();
}

// Takes the turn to replace the lock folder: the kernel lock of the folder
// `name` in `parent`, made private if missing. Why it cannot be had; empty
// with `turn` holding it, or with `again` set when the folder was removed
// meanwhile (its last holder's turn ended) and is to be looked for anew.
QString takeTurn(int parent, const QByteArray& name, const QString& shown, Descriptor& turn,
                 bool& again) {
    if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
        return QStringLiteral("ロックファイルのフォルダ %1 を作り直せません（%2）。")
            .arg(shown, systemError(errno));
    }
    turn = Descriptor(
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (!turn.valid() || ::fstat(turn.get(), &opened) != 0) {
        again = errno == ENOENT;
        return again ? QString()
                     : QStringLiteral("ロックファイルのフォルダ %1 を作り直せません（%2）。")
                           .arg(shown, systemError(errno));
    }
    if (opened.st_uid != ::geteuid()) {
        return QStringLiteral("ロックファイルのフォルダ %1 の隣の %2 が他のユーザーのものであるため"
                              "使えません。")
            .arg(shown, QFile::decodeName(name));
    }
    if (QString problem = takeFolderLock(turn.get(), shown); !problem.isEmpty()) {
        return problem;
    }
    struct stat named {};
    again = ::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(named, opened);
    return {};
}

// Removes the lock folder put aside, `name` in `parent`, with its lock file;
// one that holds anything else is left where it is.
void removeAside(int parent, const QByteArray& name) {
    Descriptor aside(
        ::openat(parent, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (aside.valid()) {
        struct stat entry {};
        if (::fstatat(aside.get(), LockFileName, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(entry.st_mode)) {
            ::unlinkat(aside.get(), LockFileName, 0);
        }
    }
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

} // namespace

namespace {

// Where an account's lock lives and where the look at its way starts.
struct Place {
    QString path;
    QString from;
    bool shared = false; // from is the sticky /tmp
};

Place placeFor(const QString& home) {
    struct stat info {};
    if (QDir::isAbsolutePath(home) && ::stat(QFile::encodeName(home).constData(), &info) == 0 &&
        S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
        const QString clean = QDir::cleanPath(home);
        return {QDir::cleanPath(clean + QStringLiteral("/.local/state/korimaru/") +
                                QString::fromLatin1(LockFileName)),
                clean, false};
    }
    // An account without a home of its own still gets one place, from its
    // number alone. In the shared /tmp another user may have taken that name
    // first: the folder's checks then refuse the start, saying why, which
    // is better than a place that two starts of the user could see apart.
    return {QStringLiteral("/tmp/korimaru-%1/%2")
                .arg(static_cast<qulonglong>(::geteuid()))
                .arg(QString::fromLatin1(LockFileName)),
            QStringLiteral("/tmp"), true};
}

// The folder above the lock file's folder, and the lock folder's name in it
// ("." for the root folder, which has no name).
std::pair<QString, QString> lockFolderIn(const QString& path) {
    const QString folder = QFileInfo(path).path();
    if (folder == QLatin1String("/")) {
        return {folder, QStringLiteral(".")};
    }
    return {QFileInfo(folder).path(), QFileInfo(folder).fileName()};
}

} // namespace

QString InstanceLock::defaultPath() {
    return defaultPathFor(QFile::decodeName(accountHomeFolder().c_str()));
}

QString InstanceLock::defaultPathFor(const QString& home) {
    return placeFor(home).path;
}

InstanceLock::InstanceLock(const QString& path, const QString& from) {
    if (path.isEmpty()) {
        // The account's home as the password database gives it, never $HOME,
        // which each start may set its own way.
        const Place place = placeFor(QFile::decodeName(accountHomeFolder().c_str()));
        path_ = place.path;
        from_ = place.from;
        sharedFrom_ = place.shared;
    } else {
        path_ = QDir::cleanPath(path);
        from_ = from.isEmpty() ? QString() : QDir::cleanPath(from);
    }
    const QString above = lockFolderIn(path_).first;
    if (from_.isEmpty() || (above != from_ && !above.startsWith(joined(from_, QString())))) {
        from_ = above;
        checkFrom_ = false;
        sharedFrom_ = false;
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        // Removed while still held, so that a run that opened the file just
        // now finds, once it gets the lock, that the name leads elsewhere.
        // No folder lock is needed: while the file is held no other run
        // removes it (it is a private regular file of this user's), so the
        // name still leads to it here.
        ::unlinkat(folder_, LockFileName, 0);
        ::close(fd_);
    }
    if (folder_ >= 0) {
        ::close(folder_);
    }
}

InstanceLock::Result InstanceLock::acquire() {
    problem_.clear();
    if (fd_ >= 0) {
        return Result::Held;
    }
    const auto [above, name] = lockFolderIn(path_);
    QString from = from_;
    if (!checkFrom_) {
        // Nothing above the lock's own folder is looked at, but the folders
        // missing there are made all the same, from the deepest one there.
        struct stat info {};
        while (from != QLatin1String("/") &&
               ::stat(QFile::encodeName(from).constData(), &info) != 0 && errno == ENOENT) {
            from = QFileInfo(from).path();
        }
    }
    const QString relative = QDir(from).relativeFilePath(above);
    const QStringList names = relative == QLatin1String(".")
                                  ? QStringList()
                                  : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    Descriptor parent;
    problem_ = walkDown(from, checkFrom_, sharedFrom_, names, parent);
    if (!problem_.isEmpty()) {
        return Result::Unavailable;
    }
    return lockIn(parent.get(), QFile::encodeName(name));
}

InstanceLock::Result InstanceLock::lockIn(int parent, const QByteArray& name) {
    const QString shown = QFileInfo(path_).path();
    // A run that ends removes the file while it still holds it, and a run
    // that replaces an open folder may meet another doing the same: a run
    // that finds the name leading elsewhere than what it opened tries again.
    bool madeReadable = false;
    // A private lock folder whose kernel lock only other users hold, through
    // openings made while it was open to them: replaced as an open one is.
    std::optional<struct stat> heldByOthers;
    for (int attempt = 0; attempt < 8; ++attempt) {
        Descriptor looked(::openat(parent, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!looked.valid() && errno == ENOENT) {
            if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
                problem_ = QStringLiteral("ロックファイルのフォルダ %1 を作成できません（%2）。")
                               .arg(shown, systemError(errno));
                return Result::Unavailable;
            }
            continue;
        }
        struct stat info {};
        if (!looked.valid() || ::fstat(looked.get(), &info) != 0) {
            problem_ = QStringLiteral("ロックファイルのフォルダ %1 を調べられません（%2）。")
                           .arg(shown, systemError(errno));
            return Result::Unavailable;
        }
        if (S_ISLNK(info.st_mode)) {
            problem_ =
                QStringLiteral("ロックファイルのフォルダ %1 がシンボリックリンクのため使えません。")
                    .arg(shown);
            return Result::Unavailable;
        }
        if (!S_ISDIR(info.st_mode)) {
            problem_ =
                QStringLiteral("ロックファイルのフォルダ %1 がフォルダではありません。").arg(shown);
            return Result::Unavailable;
        }
        if (info.st_uid != ::geteuid()) {
            problem_ = QStringLiteral(
                           "ロックファイルのフォルダ %1 が他のユーザーのものであるため使えません。")
                           .arg(shown);
            return Result::Unavailable;
        }
        if (othersCanWrite(info)) {
            problem_ = QStringLiteral(
                           "ロックファイルのフォルダ %1 に他のユーザーも書き込めるため使えません。")
                           .arg(shown);
            return Result::Unavailable;
        }
        Descriptor folder;
        const bool replace = (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 ||
                             (heldByOthers && sameFile(*heldByOthers, info));
        if (replace) {
            // Open to others: any of them may hold it open, with a kernel lock
            // on it or on the file inside. A new private folder takes its
            // place in one step; the old one is put aside and removed. Runs
            // that find it so take turns at this (through a folder of their
            // own beside it, made private and removed when the turn ends), so
            // that no run swaps away the new folder another has just put in.
            const QByteArray turnName = name + ".swap";
            Descriptor turn;
            bool again = false;
            problem_ = takeTurn(parent, turnName, shown, turn, again);
            if (!problem_.isEmpty()) {
                return Result::Unavailable;
            }
            if (again) {
                continue;
            }
            const auto endTurn = [&] {
                ::unlinkat(parent, turnName.constData(), AT_REMOVEDIR);
                turn.reset(); // ends the turn
            };
            // Another run may have replaced it before this one's turn came.
            struct stat now {};
            if (::fstatat(parent, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
                !sameFile(now, info) ||
                ((now.st_mode & (S_IRWXG | S_IRWXO)) == 0 && !heldByOthers)) {
                endTurn();
                continue;
            }
            // A run of this user's may hold its lock in it (the folder opened
            // to others since that run started): the folder stays as it is,
            // and this start is a second one.
            if (heldByRunningKorimaru(looked.get())) {
                endTurn();
                return Result::HeldElsewhere;
            }
            QByteArray made;
            folder = makePrivateFolder(parent, name, made);
            if (!folder.valid()) {
                problem_ = QStringLiteral("ロックファイルのフォルダ %1 を作り直せません（%2）。")
                               .arg(shown, systemError(errno));
                endTurn();
                return Result::Unavailable;
            }
            if (::renameat2(parent, made.constData(), parent, name.constData(), RENAME_EXCHANGE) !=
                0) {
                int error = errno;
                folder.reset();
                // A file system that cannot swap two names: the old folder is
                // moved onto the new, empty one's name (replacing it), and the
                // next look finds no folder and makes a private one, as a run
                // that looks meanwhile does. Making the old one private where
                // it stands would not do: a kernel lock that another user took
                // on it would keep every start off.
                if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
                    if (::renameat(parent, name.constData(), parent, made.constData()) == 0) {
                        struct stat aside {};
                        // Anything else, put there by hand meanwhile, stays aside.
                        if (::fstatat(parent, made.constData(), &aside, AT_SYMLINK_NOFOLLOW) == 0 &&
                            sameFile(aside, info)) {
                            removeAside(parent, made);
                        }
                        endTurn();
                        continue;
                    }
                    error = errno;
                }
                ::unlinkat(parent, made.constData(), AT_REMOVEDIR);
                endTurn();
                problem_ = QStringLiteral("ロックファイルのフォルダ %1 を作り直せません（%2）。")
                               .arg(shown, systemError(error));
                return Result::Unavailable;
            }
            struct stat aside {};
            if (::fstatat(parent, made.constData(), &aside, AT_SYMLINK_NOFOLLOW) != 0 ||
                !sameFile(aside, info)) {
                // Swapped with something else (put there by hand meanwhile):
                // that goes back in place.
                ::renameat2(parent, made.constData(), parent, name.constData(), RENAME_EXCHANGE);
                ::unlinkat(parent, made.constData(), AT_REMOVEDIR);
                folder.reset();
                endTurn();
                continue;
            }
            removeAside(parent, made);
            endTurn();
        } else {
            folder = Descriptor(::openat(parent, name.constData(),
                                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!folder.valid()) {
                problem_ = QStringLiteral("ロックファイルのフォルダ %1 を開けません（%2）。")
                               .arg(shown, systemError(errno));
                return Result::Unavailable;
            }
            struct stat opened {};
            if (::fstat(folder.get(), &opened) != 0 || !sameFile(opened, info)) {
                continue; // replaced since it was looked at
            }
            problem_ = takeFolderLock(folder.get(), shown);
            if (!problem_.isEmpty()) {
                if (!heldByOthers && lockedByOtherUsersOnly(info)) {
                    heldByOthers = info;
                    problem_.clear();
                    continue;
                }
                return Result::Unavailable;
            }
            // Another run may have replaced it meanwhile.
            struct stat named {};
            if (::fstatat(parent, name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
                !sameFile(named, info)) {
                continue;
            }
        }
        // The folder's lock is held from here on, until `folder` closes.
        const int dir = folder.get();
        // Only a regular file can be a run's lock: a folder, a FIFO or a link
        // in its place was put there by someone's hand, never by a run, and is
        // taken away (a folder only when it is empty). The folder is this
        // user's alone, so nobody else can put another back meanwhile, and
        // its lock keeps every other run out until this one is done.
        struct stat entry {};
        const bool found = ::fstatat(dir, LockFileName, &entry, AT_SYMLINK_NOFOLLOW) == 0;
        // Another user's file (the superuser's, say) is no run's lock either:
        // no run of that user takes its lock in this user's folder. Nor is a
        // file of this user's that group or others may open: a run makes
        // its file private, and another user may be holding that one open,
        // with a kernel lock on it that is no korimaru's. It is made anew.
        if (found && S_ISREG(entry.st_mode) &&
            (entry.st_uid != ::geteuid() || (entry.st_mode & (S_IRWXG | S_IRWXO)) != 0)) {
            // Unless a run of this user's holds it (the file opened to others
            // since that run started): the file stays as it is, and this
            // start is a second one.
            if (entry.st_uid == ::geteuid() && heldByRunningKorimaru(dir)) {
                return Result::HeldElsewhere;
            }
            if (::unlinkat(dir, LockFileName, 0) != 0 && errno != ENOENT) {
                problem_ = QStringLiteral("ロックファイル %1 を取り除けません（%2）。")
                               .arg(path_, systemError(errno));
                return Result::Unavailable;
            }
            continue;
        }
        if (found && !S_ISREG(entry.st_mode)) {
            const bool isFolder = S_ISDIR(entry.st_mode);
            if (::unlinkat(dir, LockFileName, isFolder ? AT_REMOVEDIR : 0) != 0 &&
                errno != ENOENT) {
                // A folder that holds something: some systems say EEXIST.
                const int error = isFolder && errno == EEXIST ? ENOTEMPTY : errno;
                problem_ = QStringLiteral(
                               "ロックファイル %1 が通常のファイルではなく、取り除けません（%2）。")
                               .arg(path_, systemError(error));
                return Result::Unavailable;
            }
            continue;
        }
        // A file made here is made anew, private from the start: no one else
        // has ever held it open.
        constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::openat(dir, LockFileName, O_RDWR | O_CREAT | (found ? 0 : O_EXCL) | Flags, 0600);
        const int openError = errno;
        if (fd < 0 && openError == EEXIST) {
            continue;
        }
        if (fd < 0 && openError == EACCES) {
            // A file this user may not write (left read-only) is locked all
            // the same: the kernel's lock needs no write access, and the
            // holder it names is only for a person to read.
            fd = ::openat(dir, LockFileName, O_RDONLY | Flags);
            // One this user may not even read is made readable again, once:
            // it is a file of the user's own folder.
            if (fd < 0 && errno == EACCES && !madeReadable &&
                ::fchmodat(dir, LockFileName, 0600, 0) == 0) {
                madeReadable = true;
                continue;
            }
        }
        if (fd < 0) {
            problem_ = QStringLiteral("ロックファイル %1 を開けません（%2）。")
                           .arg(path_, systemError(openError));
            return Result::Unavailable;
        }
        Descriptor file(fd);
        struct stat opened {};
        if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            continue; // replaced since it was looked at: looked at again
        }
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) {
                return Result::HeldElsewhere;
            }
            problem_ = QStringLiteral("ロックファイル %1 をロックできません（%2）。")
                           .arg(path_, systemError(error));
            return Result::Unavailable;
        }
        struct stat named {};
        if (::fstatat(dir, LockFileName, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(named, opened)) {
            // The folder held for the end, when the file is removed: a new
            // opening, so that it does not keep the folder's own lock.
            folder_ = ::openat(dir, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
            fd_ = file.release();
            writeHolder(fd_);
            return Result::Held;
        }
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
