#pragma once

#include <QString>

// A local socket is only trusted inside a directory that belongs to this user and is closed to
// everyone else; otherwise another user could plant a socket there and read what we send.
// Returns false and says why when the directory of `socketPath` is missing or not private.
bool socketDirectoryIsPrivate(const QString &socketPath, QString &why);
