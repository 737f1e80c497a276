/*
 * Checks the directory that holds a socket, not the socket itself: that it exists, then its owner,
 * then its permission bits, stopping at the first failure.
 */
#include "core/channel/socket_directory.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

bool socketDirectoryIsPrivate(const QString &socketPath, QString &why) {
    const QFileInfo dir(QFileInfo(socketPath).absolutePath());
    if (!dir.isDir()) {
        why = QStringLiteral("no socket directory");
        return false;
    }
    if (dir.ownerId() != ::getuid()) {
        why = QStringLiteral("the socket directory belongs to another user");
        return false;
    }
    // One of these bits is enough to fail: mode 0700 passes, 0710 does not.
    constexpr auto kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                             QFile::WriteOther | QFile::ExeOther;
    if (dir.permissions() & kOthers) {
        why = QStringLiteral("the socket directory is open to other users");
        return false;
    }
    return true;
}
