#include "app/startup/qt/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>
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

bool InstanceLock::tryAcquire() {
    return lock_.isLocked() || lock_.tryLock(0);
}

} // namespace korimaru
