// Files that hold the user's data or open the engine to commands are created owner-only, whatever
// the process's umask: the preference file (0600 in a 0700 folder), the cookie file (0600 in a
// 0700 folder) and the engine socket's folder (0700). Each test runs under umask 0, so a mode
// that is only right because of a strict umask shows up here.
#include "support/test_support.h"

#include "core/http/file_cookie_store.h"
#include "data/services/preference_store.h"
#include "frame/router/deep_link_service.h"
#include "frame/router/router.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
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

QString octal(int mode) {
    return QStringLiteral("0%1").arg(mode, 0, 8);
}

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

    void cookieFileAndFolderAreOwnerOnly() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("data/Qorvane/cookies"));
        QString error;
        auto store = FileCookieStore::open(folder, &error);
        QVERIFY2(store, qPrintable(error));
        store->storeFromReply(QUrl(QStringLiteral("http://127.0.0.1/api/auth")),
                              {QByteArrayLiteral("authjs.session-token=t; Path=/; HttpOnly")});
        QVERIFY(QFile::exists(store->filePath()));
        QCOMPARE(octal(modeOf(store->filePath())), octal(0600));
        QCOMPARE(octal(modeOf(folder)), octal(0700));
    }

    // A cookie file found readable by others is tightened on opening, before it is read, and stays
    // private across the next save.
    void looseCookieFileIsTightened() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("cookies"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        const QString path = folder + QStringLiteral("/cookies.txt");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("authjs.session-token=t; domain=127.0.0.1; path=/\n");
        }
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        auto store = FileCookieStore::open(folder);
        QVERIFY(store);
        QCOMPARE(octal(modeOf(path)), octal(0600));
        QCOMPARE(octal(modeOf(folder)), octal(0700));
        store->storeFromReply(QUrl(QStringLiteral("http://127.0.0.1/")),
                              {QByteArrayLiteral("other=1; Path=/")});
        QCOMPARE(octal(modeOf(path)), octal(0600));
    }

    // The app's own socket takes links from a second start; only this user may reach it.
    void appSocketFolderIsOwnerOnly() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("run/qorvane"));
        Router router(Router::Deps{[] { return SignInPhase::SignedOut; }, [] { return false; }});
        DeepLinkService links(router, QStringLiteral("app.qorvane.test"));
        QVERIFY(links.listen(folder + QStringLiteral("/app.sock")));
        QCOMPARE(octal(modeOf(folder)), octal(0700));
    }

    // The engine creates its socket's folder; the client only talks to an engine whose folder is
    // owner-only, so the stand-in must make it so even under umask 0 (which it inherits here).
    void engineSocketFolderIsOwnerOnly() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("run/qorvane"));
        const QString socket = folder + QStringLiteral("/engine.sock");
        QProcess engine;
        engine.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        engine.start(QStringLiteral(QORVANE_ENGINE_SIM), {QStringLiteral("--socket"), socket});
        QVERIFY(engine.waitForStarted(5000));
        QDeadlineTimer deadline(10000);
        while (!engine.canReadLine() && !deadline.hasExpired() && engine.state() == QProcess::Running)
            engine.waitForReadyRead(100);
        const bool listening = engine.readLine().contains("listening");
        const int folderMode = modeOf(folder);
        const int socketMode = modeOf(socket);
        engine.kill();
        engine.waitForFinished(3000);
        QVERIFY2(listening, "the stand-in engine did not start");
        QCOMPARE(octal(folderMode), octal(0700));
        QCOMPARE(socketMode & 077, 0);
    }

private:
    mode_t m_oldMask = 022;
};

QTEST_GUILESS_MAIN(TestFilePermissions)
#include "tst_file_permissions.moc"
