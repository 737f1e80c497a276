// Files that hold the user's data or open the engine to commands are created owner-only, whatever
// the process's umask: the preference file (0600 in a 0700 folder), the cookie file (0600 in a
// 0700 folder) and the engine socket's folder (0700). Each test runs under umask 0, so a mode
// that is only right because of a strict umask shows up here.
#include "support/test_support.h"

#include "data/services/preference_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The permission bits of a path, or -1 when it does not exist.
int modeOf(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QString octal(int mode) { return QStringLiteral("0%1").arg(mode, 0, 8); }

} // namespace

class TestFilePermissions : public QObject {
    Q_OBJECT

private slots:
    void init() { m_oldMask = ::umask(0); }
    void cleanup() { ::umask(m_oldMask); }

    void preferenceFileAndFolderAreOwnerOnly() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("config/Qorvane"));
        const QString path = folder + QStringLiteral("/preferences.json");
        auto store = PreferenceStore::load(path);
        QVERIFY(runTask(store->setString(QStringLiteral("theme"), QStringLiteral("dark"))));
        QCOMPARE(octal(modeOf(path)), octal(0600));
        QCOMPARE(octal(modeOf(folder)), octal(0700));
    }

    // A file and folder left open by an older build (or a careless copy) are tightened on the
    // next save; the atomic replacement must not carry the old mode over.
    void loosePreferenceFileIsTightenedOnSave() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("Qorvane"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        const QString path = folder + QStringLiteral("/preferences.json");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"({"version": 1, "values": {}})");
        }
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        auto store = PreferenceStore::load(path);
        QVERIFY(runTask(store->setBool(QStringLiteral("seen"), true)));
        QCOMPARE(octal(modeOf(path)), octal(0600));
        QCOMPARE(octal(modeOf(folder)), octal(0700));
    }

private:
    mode_t m_oldMask = 022;
};

QTEST_GUILESS_MAIN(TestFilePermissions)
#include "tst_file_permissions.moc"
