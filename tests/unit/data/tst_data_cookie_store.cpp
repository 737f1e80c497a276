// Where the data client keeps the cookies the backend sets, with the platform's own folders under a
// throw-away home: the app's private data folder only (owner-only), nothing under Documents, session
// cookies never on disk, the file an earlier build left in Documents taken over once and removed,
// and one store from the very first request on.

#include "core/async/clock.h"
#include "data/services/api_service.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/storage_service.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

unsigned modeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0xFFFF;
}

} // namespace

class TestDataCookieStore : public QObject {
    Q_OBJECT
    BackendSim m_sim;
    QTemporaryDir m_home;
    QTemporaryDir m_prefsDir;
    SystemClock m_clock;
    MemorySecureStore m_secure; // no session token: the jar's cookies go out as they are
    std::unique_ptr<PreferenceStore> m_prefs;
    std::unique_ptr<StorageService> m_storage;

    QString documents() const { return m_home.filePath(QStringLiteral("Documents")); }
    QString dataFolder() const { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

    void scriptCookies(const QList<QByteArray> &setCookies) {
        m_sim.reset();
        auto f = BackendSim::Failure::withStatus(200, -1);
        f.body = QByteArray(R"({"servers": []})");
        for (const QByteArray &c : setCookies)
            f.headers.append(qMakePair(QByteArray("Set-Cookie"), c));
        m_sim.script("/api/extension/servers", f);
    }

    std::unique_ptr<ApiService> platformService() {
        return ApiService::create(*m_storage, m_clock, m_sim.baseUrl(), {2s, 2s, 5ms});
    }

    // Every file under the home folder whose bytes hold `needle`.
    QStringList filesHolding(const QByteArray &needle) const {
        QStringList out;
        QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
                out << file.fileName();
        }
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_sim.start());
        QCoreApplication::setApplicationName(QStringLiteral("Qorvane"));
        QCoreApplication::setOrganizationName(QStringLiteral("Qorvane"));
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".local/share"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
        m_prefs = PreferenceStore::load(m_prefsDir.filePath(QStringLiteral("prefs.json")));
        m_storage = std::make_unique<StorageService>(*m_prefs, m_secure);
        QVERIFY(dataFolder().startsWith(m_home.path()));
    }
    void init() {
        m_sim.reset();
        QDir(dataFolder()).removeRecursively();
        QDir(documents()).removeRecursively();
    }

    void cookiesLiveOwnerOnlyInTheDataFolderAndSessionCookiesStayInMemory() {
        scriptCookies({"sess=S3CR3T-SESSION; Path=/; HttpOnly", "kept=P3RSIST; Path=/; Max-Age=3600"});
        auto api = platformService();
        runTask(api->getServers());
        QVERIFY2(!QFileInfo::exists(documents()), "a Documents folder was created");
        const QString file = dataFolder() + QStringLiteral("/cookies.txt");
        QCOMPARE(modeOf(file), 0600u);
        QCOMPARE(modeOf(dataFolder()), 0700u);
        QCOMPARE(filesHolding("P3RSIST"), QStringList{file});
        QCOMPARE(filesHolding("S3CR3T-SESSION"), QStringList());

        // Within the run the session cookie still goes out.
        runTask(api->getServers());
        const QByteArray cookie = m_sim.requests("/api/extension/servers").last().header("Cookie");
        QVERIFY2(cookie.contains("sess=S3CR3T-SESSION") && cookie.contains("kept=P3RSIST"),
                 cookie.constData());
    }

    void cookieFileOfTheEarlierBuildIsTakenOverOnceAndRemoved() {
        const QString legacy = documents() + QStringLiteral("/.cookies");
        QVERIFY(QDir().mkpath(legacy));
        {
            QFile old(legacy + QStringLiteral("/cookies.txt"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(
                "127.0.0.1\told=KEEP-ME; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=127.0.0.1; path=/\n"
                "127.0.0.1\tsess=OLD-SESSION; domain=127.0.0.1; path=/\n");
        }
        scriptCookies({});
        auto api = platformService();
        runTask(api->getServers());
        const QByteArray cookie = m_sim.requests("/api/extension/servers").last().header("Cookie");
        QCOMPARE(cookie, QByteArray("old=KEEP-ME"));
        QVERIFY2(!QFileInfo::exists(legacy + QStringLiteral("/cookies.txt")), "the old file is still there");
        QVERIFY(!QFileInfo::exists(legacy));
        QCOMPARE(filesHolding("KEEP-ME"), QStringList{dataFolder() + QStringLiteral("/cookies.txt")});
        QCOMPARE(filesHolding("OLD-SESSION"), QStringList());
    }

    // A request sent the moment the client exists keeps its reply's cookie for the next run.
    void cookieOfTheFirstRequestIsKept() {
        scriptCookies({"first=1; Path=/; Max-Age=3600"});
        {
            auto api = platformService();
            auto first = api->getServers(); // started before the event loop ever turns
            runTask(std::move(first));
        }
        scriptCookies({});
        auto again = platformService();
        auto second = again->getServers();
        runTask(std::move(second));
        QCOMPARE(m_sim.requests("/api/extension/servers").last().header("Cookie"), QByteArray("first=1"));
    }
};

QTEST_GUILESS_MAIN(TestDataCookieStore)
#include "tst_data_cookie_store.moc"
