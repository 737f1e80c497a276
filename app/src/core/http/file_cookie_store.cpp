#include "core/http/file_cookie_store.h"

#include "core/log/debug_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {
const QString kFileName = QStringLiteral("cookies.txt");
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Far above any real cookie file; a larger one is not ours and is not read into memory.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// The unexpired persistent cookies of a cookie file. Session cookies found there (an earlier build
// wrote them) are dropped: they were meant to end with the run that got them.
QList<QNetworkCookie> readCookies(QFile &file) {
    QList<QNetworkCookie> cookies;
    if (file.size() > kMaxFileBytes)
        return cookies;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        for (QNetworkCookie c : QNetworkCookie::parseCookies(line.mid(tab + 1))) {
            // The raw form turns a host-only domain into ".host"; the stored domain is exact.
            c.setDomain(QString::fromUtf8(line.left(tab)));
            if (!c.isSessionCookie() && c.expirationDate() > now)
                cookies.append(c);
        }
    }
    return cookies;
}
} // namespace

std::unique_ptr<FileCookieStore> FileCookieStore::open(const QString &folder, QString *error) {
    auto fail = [&](const QString &why) -> std::unique_ptr<FileCookieStore> {
        if (error)
            *error = why;
        return nullptr;
    };
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create the cookie folder"));
    if (!QFile::setPermissions(folder, kPrivateDir))
        return fail(QStringLiteral("cannot make the cookie folder private"));

    std::unique_ptr<FileCookieStore> store(new FileCookieStore(dir.filePath(kFileName)));
    QFile file(store->m_filePath);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the cookie file"));
        // Tighten a file left readable by others before anything else reads it.
        file.setPermissions(kPrivateFile);
        store->setAllCookies(readCookies(file));
    }
    return store;
}

QString FileCookieStore::fileName() {
    return kFileName;
}

bool FileCookieStore::adoptLegacyFile(const QString &legacyFolder) {
    const QString legacyPath = QDir(legacyFolder).filePath(kFileName);
    QFile legacy(legacyPath);
    if (legacyFolder.isEmpty() || !legacy.exists())
        return false;
    QList<QNetworkCookie> cookies = allCookies();
    if (legacy.open(QIODevice::ReadOnly)) {
        for (const QNetworkCookie &c : readCookies(legacy)) {
            const bool known =
                std::any_of(cookies.cbegin(), cookies.cend(),
                            [&c](const QNetworkCookie &mine) { return mine.hasSameIdentifier(c); });
            if (!known)
                cookies.append(c);
        }
        legacy.close();
    }
    setAllCookies(cookies);
    save();
    if (!QFile::remove(legacyPath)) {
        DebugLog::instance().error(QStringLiteral("API"),
                                   QStringLiteral("No se pudo borrar el almacen de cookies anterior"));
        return true;
    }
    QDir().rmdir(legacyFolder); // only when empty
    return true;
}

void FileCookieStore::changed() {
    save();
}

void FileCookieStore::save() {
    QByteArray out;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QNetworkCookie &c : allCookies()) {
        if (c.isSessionCookie() || c.expirationDate() <= now)
            continue;
        out += c.domain().toUtf8() + '\t' + c.toRawForm(QNetworkCookie::Full) + '\n';
    }
    QSaveFile file(m_filePath);
    // QSaveFile writes a fresh temporary file: give it the private mode before any byte lands.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kPrivateFile) ||
        file.write(out) != out.size() || !file.commit()) {
        DebugLog::instance().error(QStringLiteral("API"),
                                   QStringLiteral("No se pudo guardar el almacen de cookies"));
    }
}
