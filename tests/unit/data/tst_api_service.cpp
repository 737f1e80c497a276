// The data client against the stand-in backend on loopback: retries and their back-off on the
// manual clock, the error table, session headers, reply shapes, what reaches the debug log, and
// the persistent cookie store.

#include "core/async/manual_clock.h"
#include "core/log/debug_log.h"
#include "data/services/api_service.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "data/services/storage_service.h"
#include "support/backend_sim.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Named constants, because secretsNeverReachTheLog() searches the log for the very values that
// were sent.
const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kDemoCredential = QStringLiteral("cred-demo-7a41");

// A manual clock that remembers every delay it was asked for.
class RecordingClock : public ManualClock {
public:
    std::unique_ptr<ClockTimer> schedule(ms delay, std::function<void()> fn, bool repeat = false) override {
        // Noted before it is passed on. The base class still owns the timing, so the timer does
        // not fire until someone advances the clock.
        scheduled.push_back(delay);
        return ManualClock::schedule(delay, std::move(fn), repeat);
    }
    // In the order of the requests and never shortened, which lets driveBackoff() keep its place
    // with an index.
    std::vector<ms> scheduled;
};

// Runs a task that does real network work and sleeps on the recording clock: every short sleep
// (the back-off; time-outs are configured far longer) is let pass as soon as it is scheduled.
template <typename T>
T driveBackoff(RecordingClock &clock, QCoro::Task<T> task, std::vector<Clock::ms> &backoffs) {
    // value and error are declared before the runner that fills them, so they outlive it.
    std::optional<T> value;
    std::exception_ptr error;
    auto runner = testdetail::capture(std::move(task), value, error);
    // Index of the first delay not yet looked at. An index stays valid when advance() lets the
    // task schedule again and the vector grows, while an iterator might not.
    size_t seen = 0;
    // Measures real time, because the manual clock stands still by itself. After 20 seconds the
    // loop gives up and the missing value is reported below.
    QElapsedTimer guard;
    guard.start();
    while (!runner.isReady() && guard.elapsed() < 20000) {
        // Network replies arrive through the event loop, so it has to run between checks. The
        // limit of 20 ms lets the loop come back to look at new delays.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        while (seen < clock.scheduled.size()) {
            const auto delay = clock.scheduled[seen++];
            // The limit tells back-off from time-outs: with the timings 60s, 60s and 200ms, the
            // waits of 200, 400 and 800 ms are let pass and the 60 s timers are left alone.
            // Advancing for those as well would make requests time out.
            if (delay < 10s) {
                backoffs.push_back(delay);
                clock.advance(delay);
            }
        }
    }
    // Looked at before the value, because a task that failed has none and would otherwise be
    // reported as unfinished.
    if (error)
        std::rethrow_exception(error);
    if (!value)
        throw std::runtime_error("the task did not finish");
    return std::move(*value);
}

// Runs a call that has to fail and returns a copy of its ApiException for the test to examine. An
// exception of another type is passed on to the caller, and a call that succeeds is turned into an
// error, so neither can be taken for the expected failure.
template <typename T> ApiException expectApiFailure(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const ApiException &e) {
        return e;
    }
    throw std::runtime_error("the call did not fail");
}

} // namespace

class TestApiService : public QObject {
    Q_OBJECT
    BackendSim m_sim;
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_prefs;
    MemorySecureStore m_secure;
    // Built on m_prefs and m_secure and declared after both, so it is destroyed before them. The
    // three are shared by the tests of the class.
    std::unique_ptr<StorageService> m_storage;
    // Real time, used together with fast(): doubling from 5 ms gives 5, 10 and 20 ms, so three
    // retries wait 35 ms in all.
    SystemClock m_clock;

    // Fast settings for real-time tests: short limits and a short back-off.
    static ApiService::Timings fast() { return {300ms, 300ms, 5ms}; }

    // Builds a client on the shared storage and the local backend. An empty data argument selects
    // a common folder that init() does not clear, so a test that depends on the state of the
    // cookie folder passes its own. The clock must outlive the client, which is why tests with
    // their own clock declare it first.
    std::unique_ptr<ApiService> makeService(Clock &clock, ApiService::Timings timings, QString data = {},
                                            QString legacy = {}) {
        if (data.isEmpty())
            data = m_dir.filePath("data");
        return ApiService::create(*m_storage, clock, m_sim.baseUrl(), timings,
                                  ApiService::CookieFolders{data, legacy});
    }

private slots:
    void initTestCase() {
        QVERIFY(m_sim.start());
        m_prefs = PreferenceStore::load(m_dir.filePath("prefs.json"));
        m_storage = std::make_unique<StorageService>(*m_prefs, m_secure);
    }
    // Runs before each test function and data row, and gives them the same start: a session token
    // and no subscription token. Tests may therefore change either one without putting it back.
    void init() {
        // Drops the scripts and recorded requests of the test before, on which the exact request
        // counts rely.
        m_sim.reset();
        DebugLog::instance().clear();
        runTask(m_secure.write(SecureKey::sessionToken, kDemoToken));
        runTask(m_secure.remove(SecureKey::subscriptionToken));
    }

    void catalogueAndLinksArriveWithTheSession() {
        auto api = makeService(m_clock, fast());
        const QCborArray servers = runTask(api->getServers());
        QCOMPARE(servers.size(), 30);
        QCOMPARE(servers.at(0).toMap().value(QStringLiteral("id")).toString(),
                 QStringLiteral("srv-es-mad-1"));
        const QCborMap links = runTask(api->getDeviceLinks(kDemoCredential, "srv-es-mad-1"));
        QVERIFY(links.value(QStringLiteral("vlessLink")).toString().startsWith("vless://"));
        const auto sent = m_sim.requests("/api/dashboard/devices/links");
        QCOMPARE(sent.size(), 1);
        // The credential is sent in the query, which is why the log tests check that it does not
        // turn up in what is logged about the request.
        QCOMPARE(QUrlQuery(sent[0].query).queryItemValue("credentialId"), kDemoCredential);
        QVERIFY(logMentions("_AuthInterceptor: cookie de sesion inyectado para /api/extension/servers"));
    }

    void threeServerErrorsThenSuccessWaits200_400_800() {
        RecordingClock clock;
        // The two limits of 60 s lie far above the 10 s mark of driveBackoff(), so the 200 ms
        // back-off is the part that gets advanced.
        auto api = makeService(clock, {60s, 60s, 200ms});
        // The first three requests fail and the fourth gets the normal reply.
        m_sim.script("/api/extension/servers", BackendSim::Failure::withStatus(503, 3));
        std::vector<Clock::ms> backoffs;
        const QCborArray servers = driveBackoff(clock, api->getServers(), backoffs);
        QVERIFY(!servers.isEmpty());
        QCOMPARE(backoffs, (std::vector<Clock::ms>{200ms, 400ms, 800ms}));
        // One first attempt and three retries.
        QCOMPARE(m_sim.requests("/api/extension/servers").size(), 4);
    }

    void fourServerErrorsGiveServerErrorWithTheStatus() {
        RecordingClock clock;
        auto api = makeService(clock, {60s, 60s, 200ms});
        // One failure more than above, enough to use up the first attempt and the three retries.
        m_sim.script("/api/extension/servers", BackendSim::Failure::withStatus(503, 4));
        std::vector<Clock::ms> backoffs;
        try {
            driveBackoff(clock, api->getServers(), backoffs);
            QFAIL("no failure");
        } catch (const ApiException &e) {
            QCOMPARE(e.code(), QStringLiteral("api/server-error"));
            QCOMPARE(e.statusCode(), std::optional<int>(503));
            QCOMPARE(
                e.describe(),
                QStringLiteral("ApiException(api/server-error): Error del servidor. Intenta más tarde."));
        }
        // Four attempts have three waits between them: after the last failure the client gives up
        // at once.
        QCOMPARE(backoffs.size(), 3u);
        QCOMPARE(m_sim.requests("/api/extension/servers").size(), 4);
    }

    void failuresMapToUserTexts_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status"); // 0: none
        // Requests expected at the backend: 4 is one attempt and three retries, 1 means no retry,
        // and -1 leaves the number unchecked.
        QTest::addColumn<int>("attempts");
        QTest::newRow("receive time-out") << "stall"
                                          << "api/timeout" << 0 << 4;
        QTest::newRow("connection dropped") << "drop"
                                            << "api/no-connection" << 0 << -1;
        QTest::newRow("server error") << "500"
                                      << "api/server-error" << 500 << 4;
        QTest::newRow("401 is refused, not retried") << "401"
                                                     << "api/client-error" << 401 << 1;
        QTest::newRow("429 is refused, not retried") << "429"
                                                     << "api/client-error" << 429 << 1;
        QTest::newRow("204 without body") << "204"
                                          << "api/empty-response" << 204 << 1;
        QTest::newRow("redirect loop") << "loop"
                                       << "api/unknown" << 0 << -1;
        QTest::newRow("not JSON") << "malformed"
                                  << "api/unknown" << 0 << 1;
        QTest::newRow("servers not a list") << "notList"
                                            << "api/unknown" << 0 << 1;
        QTest::newRow("array body") << "array"
                                    << "api/unknown" << 0 << 1;
    }
    void failuresMapToUserTexts() {
        QFETCH(QString, scenario);
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(int, attempts);
        const QString path = "/api/extension/servers";
        BackendSim::Failure f;
        // Makes the failure apply to every request, so that retries meet it too.
        f.times = -1;
        if (scenario == "stall") {
            // Ten times the 300 ms limit of fast(), so the client gives up long before the reply
            // is sent.
            f.delayMs = 3000;
        } else if (scenario == "drop") {
            f.drop = true;
        } else if (scenario == "loop") {
            f.status = 302;
            // The path redirects to itself, so following it never reaches a final reply.
            f.headers.append(qMakePair(QByteArray("Location"), path.toUtf8()));
        } else if (scenario == "malformed") {
            f.malformed = true;
        } else if (scenario == "notList") {
            f.body = QByteArray(R"({"servers": {"a": 1}})");
        } else if (scenario == "array") {
            f.body = QByteArray(R"([{"id": "x"}])");
        } else {
            // The scenarios left over are status codes written as text, such as "401", and are
            // used as the number they show.
            f.status = scenario.toInt();
            f.body = scenario == "204" ? QByteArray() : QByteArray(R"({"message":"no"})");
        }
        m_sim.script(path, f);
        auto api = makeService(m_clock, fast());
        const ApiException e = expectApiFailure(api->getServers());
        QCOMPARE(e.code(), code);
        // 0 in the table stands for a failure that carries no status, such as a time-out.
        QCOMPARE(e.statusCode(), status ? std::optional<int>(status) : std::nullopt);
        if (attempts > 0)
            QCOMPARE(m_sim.requests(path).size(), attempts);
    }

    void refusedPortIsNoConnection() {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. Its number is read while the server listens,
        // and after close() nothing accepts connections there.
        probe.listen(QHostAddress::LocalHost, 0);
        const QUrl closed(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
        probe.close();
        auto api = ApiService::create(*m_storage, m_clock, closed, fast(),
                                      ApiService::CookieFolders{m_dir.filePath("d2"), {}});
        const ApiException e = expectApiFailure(api->getServers());
        QCOMPARE(e.code(), QStringLiteral("api/no-connection"));
        QCOMPARE(e.message(), QStringLiteral("Sin conexión a internet."));
    }

    void plainHttpOffThisMachineIsRefusedWithoutSending() {
        auto api = ApiService::create(*m_storage, m_clock, QUrl("http://backend.example.invalid"), fast(),
                                      ApiService::CookieFolders{m_dir.filePath("d3"), {}});
        // The test above also uses plain http, but on loopback, and gets as far as a connection
        // attempt. Here the code differs, and the log line below names the https rule as the
        // reason.
        QCOMPARE(expectApiFailure(api->getServers()).code(), QStringLiteral("api/unknown"));
        QVERIFY(logMentions("se exige https fuera de loopback"));
    }

    void refusedReplyIsLoggedWithItsStatus() {
        m_secure.setFailing(false);
        runTask(m_secure.remove(SecureKey::sessionToken));
        auto api = makeService(m_clock, fast());
        expectApiFailure(api->getServers()); // the stand-in answers 401 without the session
        bool logged = false;
        // Tag, path and status must stand in the same entry; separate searches of the log could be
        // met by two unrelated ones.
        for (const LogEntry &e : DebugLog::instance().entries())
            logged = logged || (e.tag == "API" && e.message.contains("/api/extension/servers") &&
                                e.message.contains("401"));
        QVERIFY(logged);
    }

    void objectWithoutServersGivesAnEmptyList() {
        auto f = BackendSim::Failure::withStatus(200);
        // The key is absent here, which reads as no servers. A "servers" value that is not a list
        // is an error instead, as the notList scenario shows.
        f.body = QByteArray(R"({"total": 0})");
        m_sim.script("/api/extension/servers", f);
        auto api = makeService(m_clock, fast());
        QCOMPARE(runTask(api->getServers()).size(), 0);
    }

    void integersStayApartFromRealsAndKeysKeepTheirOrder() {
        auto f = BackendSim::Failure::withStatus(200);
        f.body =
            QByteArray(R"({"servers": [{"zeta": 1, "id": "a", "portStandard": 443, "portCdn": 443.0}]})");
        m_sim.script("/api/extension/servers", f);
        auto api = makeService(m_clock, fast());
        const QCborMap first = runTask(api->getServers()).at(0).toMap();
        QVERIFY(first.value(QStringLiteral("portStandard")).isInteger());
        // 443 and 443.0 are the same number but must keep their kinds, so the decimal point in the
        // JSON decides.
        QVERIFY(first.value(QStringLiteral("portCdn")).isDouble());
        // Sorting by name would put "id" first, as QJsonObject does, so finding "zeta" here shows
        // that the order of the reply was kept.
        QCOMPARE(first.keys().at(0).toString(), QStringLiteral("zeta"));
        QVERIFY(logMentions("servers")); // the reply's summary
    }

    void sessionCookieReplacesStoredCookiesAndBearerComesFromTheSubscription() {
        auto api = makeService(m_clock, fast());
        auto f = BackendSim::Failure::withStatus(200);
        f.body = QByteArray(R"({"servers": []})");
        // Puts a cookie in the client's store, so the later requests can show when it is used and
        // when it is not.
        f.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("jar=1; Path=/")));
        m_sim.script("/api/extension/servers", f);
        runTask(api->getServers());
        runTask(m_secure.write(SecureKey::subscriptionToken, "sub-T"));
        runTask(api->getServers());
        // With the session gone, the third request has the stored cookie as its only one.
        runTask(m_secure.remove(SecureKey::sessionToken));
        expectApiFailure(api->getServers()); // 401 without the session
        const auto sent = m_sim.requests("/api/extension/servers");
        QCOMPARE(sent.size(), 3);
        const QByteArray session = "authjs.session-token=" + kDemoToken.toUtf8() +
                                   "; __Secure-authjs.session-token=" + kDemoToken.toUtf8();
        // Compared as a whole: jar=1 was stored by then and must not be added to the session
        // cookies. The same token is sent under both names.
        QCOMPARE(sent[1].header("Cookie"), session);
        QCOMPARE(sent[1].header("Authorization"), QByteArray("Bearer sub-T"));
        QVERIFY(!sent[0].hasHeader("Authorization"));
        QCOMPARE(sent[2].header("Cookie"), QByteArray("jar=1"));
    }

    void secretsNeverReachTheLog() {
        auto api = makeService(m_clock, fast());
        // Fails the retries as well, so the logging of repeated attempts is covered too.
        m_sim.script("/api/dashboard/devices/links", BackendSim::Failure::withStatus(500, -1));
        expectApiFailure(api->getDeviceLinks(kDemoCredential, "srv-es-mad-1"));
        // Shows that the failed request was logged at all; without this the two checks below would
        // pass on an empty log.
        QVERIFY(logMentions("/api/dashboard/devices/links FAILED"));
        QVERIFY(!logMentions(kDemoCredential));
        QVERIFY(!logMentions(kDemoToken));
    }

    // A reply that is not a JSON object may hold a link or a key: the log names its kind and length.
    void unreadableRepliesAreLoggedByKindAndLengthOnly_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("summary");
        const QByteArray links =
            R"([{"vlessLink": "vless://0b7e5f1c-link-user@vpn.example:443?pbk=K3YSECRET"}])";
        QTest::newRow("array of links") << links << QStringLiteral("array, %1 bytes").arg(links.size());
        // The length counts the quotes: 12 characters and 2 quotes make 14 bytes.
        QTest::newRow("bare string") << QByteArray(R"("wg-K3YSECRET")") << QStringLiteral("string, 14 bytes");
        QTest::newRow("not JSON") << QByteArray("PrivateKey = K3YSECRET")
                                  << QStringLiteral("not JSON, 22 bytes");
    }
    void unreadableRepliesAreLoggedByKindAndLengthOnly() {
        QFETCH(QByteArray, body);
        QFETCH(QString, summary);
        DebugLog::instance().clear();
        auto f = BackendSim::Failure::withStatus(200);
        f.body = body;
        m_sim.script("/api/dashboard/devices/links", f);
        auto api = makeService(m_clock, fast());
        expectApiFailure(api->getDeviceLinks(kDemoCredential, "srv-es-mad-1"));
        QVERIFY(!logMentions("K3YSECRET"));
        QVERIFY(!logMentions("link-user"));
        bool logged = false;
        // The details must equal the summary exactly, so a log entry with some of the body added
        // would not count. Entries without details are compared as empty text.
        for (const LogEntry &e : DebugLog::instance().entries())
            logged = logged || (e.message.contains("/api/dashboard/devices/links") &&
                                e.details.value_or(QString()) == summary);
        QVERIFY2(logged, qPrintable(summary));
    }

    void persistentCookiesSurviveANewClient() {
        const QString docs = m_dir.filePath("persist");
        {
            auto api = makeService(m_clock, fast(), docs);
            QVERIFY(api->hasPersistentCookies());
            QVERIFY(logMentions("Cookie jar persistente compartido inicializado: " + docs));
            auto f = BackendSim::Failure::withStatus(200);
            f.body = QByteArray(R"({"servers": []})");
            f.headers.append(
                qMakePair(QByteArray("Set-Cookie"), QByteArray("kept=yes; Path=/; Max-Age=600")));
            m_sim.script("/api/extension/servers", f);
            runTask(api->getServers());
        }
        // The session cookie would replace the stored ones, so it has to go before the stored
        // cookie can be seen in a request.
        runTask(m_secure.remove(SecureKey::sessionToken));
        auto again = makeService(m_clock, fast(), docs);
        // The backend refuses this call for lack of a session. That does not matter, since the
        // test looks at the header that was sent.
        expectApiFailure(again->getServers());
        QCOMPARE(m_sim.requests("/api/extension/servers").last().header("Cookie"), QByteArray("kept=yes"));
    }

    void unusableDocumentsFolderKeepsTheMemoryStore() {
        // A plain file takes the place of the folder, so no folder can be made at that path.
        QFile blocker(m_dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto api = makeService(m_clock, fast(), blocker.fileName()); // a file, not a folder
        QVERIFY(!api->hasPersistentCookies());
        QVERIFY(logMentions("Error al inicializar cookie jar persistente en ApiService"));
        // Losing the folder costs the client its persistence but not its function: the same client
        // still fetches the servers.
        QVERIFY(!runTask(api->getServers()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestApiService)
#include "tst_api_service.moc"
