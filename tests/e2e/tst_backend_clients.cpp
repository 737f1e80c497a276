// Both backend clients on one HTTP core against the stand-in backend on loopback: sign in with the
// sign-in client, then fetch the catalogue and a server's links with the data client on the stored
// session; a 503 storm on the data client, a time-out on the sign-in client, and sign-out.

#include "core/async/clock.h"
#include "data/services/api_service.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/sign_in_client.h"
#include "data/services/storage_keys.h"
#include "data/services/storage_service.h"
#include "features/connection/links_cache.h"
#include "support/backend_sim.h"
#include "support/test_support.h"

#include <QCborArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// The slots share one backend, one secure store and one temporary folder, and run in the order
// they are declared. init() clears the backend's scripts and the two stored secrets between them,
// so a test that needs a session has to set it up itself. The preference file and the data
// client's cookie folder are not cleared.
class TestBackendClients : public QObject {
    Q_OBJECT
    BackendSim m_sim;
    QTemporaryDir m_dir;
    SystemClock m_clock;
    std::unique_ptr<PreferenceStore> m_prefs;
    MemorySecureStore m_secure;
    // Built from m_prefs and m_secure and declared after both, so it is destroyed before them.
    std::unique_ptr<StorageService> m_storage;

    // Makes a new client on each call. It is given no token directly: the session reaches it
    // through m_storage, so a test writes the token to m_secure first.
    std::unique_ptr<ApiService> dataClient() {
        return ApiService::create(*m_storage, m_clock, m_sim.baseUrl(), {2s, 2s, 5ms},
                                  ApiService::CookieFolders{m_dir.filePath("data"), {}});
    }

    // Signs in through the sign-in client and keeps what sign-in keeps.
    QJsonObject signIn(SignInClient &client, const QString &email, const QString &password) {
        // The csrf route is asked before the credentials are posted. Its reply is not read here,
        // so nothing from it is passed on by hand.
        runTask(client.send(HttpRequest::get("/api/auth/csrf")));
        const HttpResponse reply =
            runTask(client.send(HttpRequest::json("POST", "/api/auth/signin/mobile-credentials",
                                                  QJsonObject{{"email", email}, {"password", password}})));
        const QJsonObject body = reply.json()->toObject();
        runTask(m_secure.write(SecureKey::sessionToken, body.value("token").toString()));
        runTask(m_secure.write(SecureKey::credentialId, body.value("credentialId").toString()));
        // The store serves the data client; this client gets the token separately because the
        // sign-out test goes on using it.
        client.setSession(body.value("token").toString());
        return body;
    }

private slots:
    // The storage service dereferences m_prefs, so the preferences are loaded first. If the
    // backend does not start, QVERIFY fails here and Qt Test skips the test functions.
    void initTestCase() {
        QVERIFY(m_sim.start());
        m_prefs = PreferenceStore::load(m_dir.filePath("prefs.json"));
        m_storage = std::make_unique<StorageService>(*m_prefs, m_secure);
    }
    void init() {
        m_sim.reset();
        runTask(m_secure.remove(SecureKey::sessionToken));
        runTask(m_secure.remove(SecureKey::credentialId));
    }

    void signedInDemoFetchesCatalogueAndLinks() {
        SignInClient signInClient(m_clock, m_secure, m_sim.baseUrl());
        const QJsonObject body = signIn(signInClient, "demo@qorvane.test", "qorvane-demo-2026");
        QVERIFY(!body.value("token").toString().isEmpty());

        auto api = dataClient();
        QCOMPARE(runTask(api->getServers()).size(), 30);
        LinksCache cache(m_clock);
        // The two loaders hand out plain pointers that own nothing; api and m_storage keep the
        // objects alive until runTask returns.
        ApiService *apiPtr = api.get();
        StorageService *storage = m_storage.get();
        const VpnLinks links = runTask(cache.getLinks(
            [apiPtr]() -> QCoro::Task<ApiService *> { co_return apiPtr; },
            [storage]() -> QCoro::Task<StorageService *> { co_return storage; }, "srv-nl-ams-1"));
        QVERIFY(links.vlessLink && links.hysteria2Link && links.wgConfig);
        // The list comparison also checks the order of the ports.
        QCOMPARE(links.alternativePorts, QList<int>({2053, 2083, 2096}));
        // Shows that the sign-in, catalogue and links requests all went to routes the backend
        // knows.
        QVERIFY(m_sim.unexpected().isEmpty());
    }

    // Asks for the same server twice, first with the new account's credential and then with the
    // demo account's. As the server and session stay the same, the 403 can come only from the
    // credential.
    void aNewAccountGetsItsOwnLinksOnly() {
        SignInClient signInClient(m_clock, m_secure, m_sim.baseUrl());
        runTask(signInClient.send(HttpRequest::json("POST", "/api/auth/signup",
                                                    QJsonObject{{"name", "Nueva"},
                                                                {"email", "nueva@qorvane.test"},
                                                                {"password", "Clave-larga-2026"}})));
        const QJsonObject body = signIn(signInClient, "nueva@qorvane.test", "Clave-larga-2026");
        auto api = dataClient();
        QCOMPARE(runTask(api->getServers()).size(), 30);
        const QCborMap links =
            runTask(api->getDeviceLinks(body.value("credentialId").toString(), "srv-es-mad-1"));
        QVERIFY(links.contains(QStringLiteral("vlessLink")));
        try {
            runTask(api->getDeviceLinks("cred-demo-7a41", "srv-es-mad-1"));
            // Reached only when no exception was thrown. QFAIL records the failure and leaves the
            // test function.
            QFAIL("another account's credential was served");
        } catch (const ApiException &e) {
            // Compared as an optional, so an exception that carries no status fails here too.
            QCOMPARE(e.statusCode(), std::optional<int>(403));
        }
    }

    void serverStormIsRiddenOutBySignedInDataClient() {
        // Stores a session directly instead of signing in, so the test does not depend on the
        // sign-in client.
        runTask(m_secure.write(SecureKey::sessionToken, "demo-session-3b9f1c7e5a2d4086"));
        m_sim.script("/api/extension/servers", BackendSim::Failure::withStatus(503, 3));
        auto api = dataClient();
        QCOMPARE(runTask(api->getServers()).size(), 30);
        // Three scripted 503 answers and the one that succeeds make 4 requests. A client that gave
        // up early or asked again after success would change the count.
        QCOMPARE(m_sim.requests("/api/extension/servers").size(), 4);
    }

    void stalledSessionCheckTimesOutOnTheSignInClient() {
        // The limits of 200 ms are far below the scripted delay of 3000 ms, so the client gives up
        // long before the answer is due.
        SignInClient signInClient(m_clock, m_secure, m_sim.baseUrl(), {200ms, 200ms});
        m_sim.script("/api/auth/session", BackendSim::Failure::delayed(3000));
        try {
            runTask(signInClient.send(HttpRequest::get("/api/auth/session")));
            QFAIL("no time-out");
        } catch (const HttpException &e) {
            // The connection to loopback is accepted and the answer is what comes late, hence a
            // receive time-out and not a connect one.
            QCOMPARE(e.kind(), HttpFailureKind::ReceiveTimeout);
        }
    }

    // Signs out on the backend, while the test itself leaves the token in m_secure. The 401
    // therefore checks the backend's refusal as the data client reports it, with the status and
    // the client's own code.
    void afterSignOutTheDataClientIsRefused() {
        SignInClient signInClient(m_clock, m_secure, m_sim.baseUrl());
        signIn(signInClient, "demo@qorvane.test", "qorvane-demo-2026");
        runTask(
            signInClient.send(HttpRequest::json("POST", "/api/auth/signout", QJsonObject{{"json", true}})));
        auto api = dataClient();
        try {
            runTask(api->getServers());
            QFAIL("a signed-out session still reads the catalogue");
        } catch (const ApiException &e) {
            QCOMPARE(e.code(), QStringLiteral("api/client-error"));
            QCOMPARE(e.statusCode(), std::optional<int>(401));
        }
    }
};

// Runs on a QCoreApplication: there is an event loop for the network code but no need of a
// display.
QTEST_GUILESS_MAIN(TestBackendClients)
#include "tst_backend_clients.moc"
