#include "app/startup/qt/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>
#include <stdexcept>
#include <unistd.h>

namespace korimaru {

QString InstanceLock::defaultPath() {
    // Without a runtime folder the temporary folder is shared by every user:
    // the file name then tells the users apart.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return QDir(QDir::tempPath())
            .filePath(QStringLiteral("korimaru-%1.lock").arg(static_cast<qulonglong>(::getuid())));
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("korimaru.lock"));
}

InstanceLock::InstanceLock(const QString& path) : lock_(path) {
    // A lock is stale only when its process is gone, never because of its age:
    // a run may last a whole day.
    lock_.setStaleLockTime(0);
}

InstanceLock::Result InstanceLock::acquire() {
    if (lock_.isLocked() || lock_.tryLock(0)) {
        return Result::Held;
    }
    // Only a lock of another process is a second instance; any other failure
    // says nothing about one.
    return lock_.error() == QLockFile::LockFailedError ? Result::HeldElsewhere
                                                       : Result::Unavailable;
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
    // The message box cannot say which file; the terminal can.
    qWarning("korimaru: 多重起動防止のロックファイル %s を作成できません。",
             qPrintable(lock.path()));
    throw std::runtime_error("the single-instance lock file cannot be made");
}

} // namespace korimaru
