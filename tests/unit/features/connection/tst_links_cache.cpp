// Links cache over the real data client and the stand-in backend: five-minute reuse on the
// manual clock, clearing, the credential rules, failures and what reaches the log.

#include "core/async/manual_clock.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/api_service.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "data/services/storage_service.h"
#include "features/connection/connection_failure.h"
#include "features/connection/links_cache.h"
#include "features/connection/links_cache_source.h"
#include "support/backend_sim.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
const QString kDemoToken = QStringLiteral("demo-session-3b9f1c7e5a2d4086");
const QString kDemoCredential = QStringLiteral("cred-demo-7a41");
// Used both to count requests and to script failures. If it stopped matching the path the client
// asks for, fetched() would stay at 0 and the scripted answers would not be used.
const QString kPath = QStringLiteral("/api/dashboard/devices/links");

} // namespace

// The backend, the stores and the data client live for the whole run, while each test creates its
// own cache, so no entry carries over from one test to the next.
class TestLinksCache : public QObject {
    Q_OBJECT
    BackendSim m_sim;
    // The order of the members matters: they are destroyed in reverse, so m_api goes first, then
    // m_storage, and only then the stores and the clock that were passed to them.
    QTemporaryDir m_dir;
    // The data client talks to a real socket and runs on real time. Advancing a test's ManualClock
    // therefore ages only the cache entries and cannot trip a request timeout.
    SystemClock m_realClock;
    std::unique_ptr<PreferenceStore> m_prefs;
    MemorySecureStore m_secure;
    std::unique_ptr<StorageService> m_storage;
    std::unique_ptr<ApiService> m_api;

    // The pointer is read when the getter is called, not when it is made, and it stays owned by
    // the test object. The lambda is itself a coroutine and reaches its captured pointer through
    // the closure, so the closure has to live until the coroutine has finished.
    LinksCache::ApiGetter api() {
        return [this]() -> QCoro::Task<ApiService *> { co_return m_api.get(); };
    }
    LinksCache::StorageGetter storage() {
        return [this]() -> QCoro::Task<StorageService *> { co_return m_storage.get(); };
    }
    // Resolves normally but to null, which models a missing service as opposed to a getter that
    // throws.
    static LinksCache::StorageGetter noStorage() {
        return []() -> QCoro::Task<StorageService *> { co_return nullptr; };
    }
    // Requests recorded since the last m_sim.reset(). The cache tests rest on this number: a hit
    // leaves it unchanged, a miss raises it by one.
    int fetched() const { return int(m_sim.requests(kPath).size()); }

    // Runs the task and hands back the failure for closer checks. An exception of another type
    // passes through, and a task that succeeds ends in the runtime_error below, so in both cases
    // the calling test cannot go on as if the right failure had come.
    template <typename E> E expectFailure(QCoro::Task<VpnLinks> task) {
        try {
            runTask(std::move(task));
        } catch (const E &e) {
            // Returned by value, because the caught object does not outlive the handler.
            return e;
        }
        // Thrown outside the try block, so the handler above cannot take it for the expected
        // failure, whatever E is.
        throw std::runtime_error("no failure of the expected kind");
    }

private slots:
    // Each step feeds the next: the backend has to run before its base URL is read, and the
    // storage service has to exist before the data client is built on it.
    void initTestCase() {
        QVERIFY(m_sim.start());
        m_prefs = PreferenceStore::load(m_dir.filePath("prefs.json"));
        m_storage = std::make_unique<StorageService>(*m_prefs, m_secure);
        m_api = ApiService::create(*m_storage, m_realClock, m_sim.baseUrl(), {2s, 2s, 5ms},
                                   ApiService::CookieFolders{m_dir.filePath("data"), {}});
    }
    // Restores what a test may have changed. One test removes the credential and another
    // overwrites it, so both secrets are written again, and the emptied log lets logMentions() see
    // only what the current test caused.
    void init() {
        m_sim.reset();
        DebugLog::instance().clear();
        runTask(m_secure.write(SecureKey::sessionToken, kDemoToken));
        runTask(m_secure.write(SecureKey::credentialId, kDemoCredential));
    }

    // Checks both sides of the limit of 300000 ms: an entry aged 299999 ms is served, one aged
    // exactly 300000 ms is not.
    void linksAreReusedForFiveMinutes() {
        ManualClock clock;
        LinksCache cache(clock);
        const VpnLinks first = runTask(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        QVERIFY(first.vlessLink && first.vlessLink->startsWith("vless://"));
        QVERIFY(logMentions("Links API response keys: ["));
        // The log states only whether each link is there, not its text; the last test of this
        // class checks the other half of that rule.
        QVERIFY(
            logMentions("vlessLink present: true, hysteria2Link: true, vlessLinkCdn: true, wgConfig: true"));
        clock.advance(299999ms);
        QCOMPARE(runTask(cache.getLinks(api(), storage(), "srv-es-mad-1")).vlessLink, first.vlessLink);
        QCOMPARE(fetched(), 1);
        QVERIFY(logMentions("Usando links cacheados para srv-es-mad-1"));
        // 299999 + 1 = 300000 ms: the age that equals the limit already counts as stale, so a
        // second request goes out.
        clock.advance(1ms);
        runTask(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        QCOMPARE(fetched(), 2);
    }

    // The clock does not move here, so the entry would still be fresh and only clear() can explain
    // the second request.
    void clearFetchesAgainAtOnce() {
        ManualClock clock;
        LinksCache cache(clock);
        runTask(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        cache.clear();
        runTask(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        QCOMPARE(fetched(), 2);
    }

    // Two ways to have no credential, a null storage service and a storage service with nothing
    // stored. Both must end in the same message and before a request is sent.
    void missingCredentialFailsWithoutAsking_data() {
        QTest::addColumn<bool>("withStorage");
        QTest::newRow("no storage service") << false;
        QTest::newRow("no stored credential") << true;
    }
    void missingCredentialFailsWithoutAsking() {
        QFETCH(bool, withStorage);
        runTask(m_secure.remove(SecureKey::credentialId));
        ManualClock clock;
        LinksCache cache(clock);
        const auto e = expectFailure<ConnectionFailure>(
            cache.getLinks(api(), withStorage ? storage() : noStorage(), "srv-es-mad-1"));
        QCOMPARE(e.message(), QString::fromUtf8(LinksCache::kNoCredentialText));
        QVERIFY(logMentions("No se encontro credencial VPN en almacenamiento"));
        QCOMPARE(fetched(), 0);
    }

    void missingDataClientFails() {
        ManualClock clock;
        LinksCache cache(clock);
        // Storage and credential are in order here, so the null client is the only possible cause
        // of the failure.
        auto noApi = []() -> QCoro::Task<ApiService *> { co_return nullptr; };
        const auto e = expectFailure<ConnectionFailure>(cache.getLinks(noApi, storage(), "srv-es-mad-1"));
        QCOMPARE(e.message(), QString::fromUtf8(LinksCache::kNoClientText));
    }

    // Seeds one entry, lets it become stale and makes the refresh fail. The size stays 1, so a
    // failed refresh neither drops the old entry nor adds one, and the backend's own exception
    // type reaches the caller instead of a ConnectionFailure.
    void backendFailurePassesUnchangedAndStoresNothing() {
        ManualClock clock;
        LinksCache cache(clock);
        runTask(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        clock.advance(5min);
        m_sim.script(kPath, BackendSim::Failure::withStatus(500, -1));
        const auto e = expectFailure<ApiException>(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        QCOMPARE(e.code(), QStringLiteral("api/server-error"));
        QCOMPARE(cache.size(), 1);
        m_sim.reset();
        const auto unknown = expectFailure<ApiException>(cache.getLinks(api(), storage(), "srv-unknown"));
        QCOMPARE(unknown.statusCode(), std::optional<int>(404));
        QCOMPARE(cache.size(), 1);
    }

    // A successful answer without links is a valid result, not a failure. It is stored like any
    // other, so the second call sends no request.
    void answerWithoutLinksIsStillCached() {
        ManualClock clock;
        LinksCache cache(clock);
        auto f = BackendSim::Failure::withStatus(200);
        f.body = QByteArray(R"({"alternativePorts": []})");
        m_sim.script(kPath, f);
        const VpnLinks links = runTask(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        QVERIFY(!links.vlessLink && !links.hysteria2Link && !links.wgConfig);
        QVERIFY(logMentions(
            "vlessLink present: false, hysteria2Link: false, vlessLinkCdn: false, wgConfig: false"));
        runTask(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        QCOMPARE(fetched(), 1);
    }

    // Server and clock stay the same and only the stored credential changes. The cache therefore
    // has to look at the current credential before it serves an entry, or one account would
    // receive the links of another.
    void anotherAccountsCredentialIsNotServedFromTheCache() {
        ManualClock clock;
        LinksCache cache(clock);
        runTask(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        runTask(m_secure.write(SecureKey::credentialId, "cred-other"));
        expectFailure<ApiException>(
            cache.getLinks(api(), storage(), "srv-es-mad-1")); // 403 from the stand-in
        QCOMPARE(fetched(), 2);
    }

    // Here the source finds its services through the scope, so callers pass only the server id.
    // The counts run 1 for two calls and 2 after clear(), the same reuse as with the bare cache.
    void sourceOverTheScopeUsesItsDataClient() {
        AppScope scope;
        scope.override<ApiService>(m_api.get());
        scope.override<StorageService>(m_storage.get());
        auto source = LinksCacheSource::create(scope);
        QVERIFY(runTask(source->getLinks("srv-es-mad-1")).vlessLink);
        runTask(source->getLinks("srv-es-mad-1"));
        QCOMPARE(fetched(), 1);
        source->clear();
        runTask(source->getLinks("srv-es-mad-1"));
        QCOMPARE(fetched(), 2);
    }

    // Both providers fail, yet the message names the data client and not the credential: a missing
    // client is reported first.
    void sourceWhoseProvidersFailReportsNoDataClient() {
        AppScope scope; // no preference store injected: the storage and data client providers fail
        auto source = LinksCacheSource::create(scope);
        const auto e = expectFailure<ConnectionFailure>(source->getLinks("srv-es-mad-1"));
        QCOMPARE(e.message(), QString::fromUtf8(LinksCache::kNoClientText));
        QCOMPARE(fetched(), 0);
    }

    // init() emptied the log, so whatever it holds comes from this one fetch. Key names and
    // presence flags may appear there, the values may not.
    void neitherCredentialNorLinksReachTheLog() {
        ManualClock clock;
        LinksCache cache(clock);
        const VpnLinks links = runTask(cache.getLinks(api(), storage(), "srv-es-mad-1"));
        QVERIFY(!logMentions(kDemoCredential));
        QVERIFY(!logMentions(*links.vlessLink));
        QVERIFY(!logMentions("FAKEwgPrivateKey"));
    }
};

QTEST_GUILESS_MAIN(TestLinksCache)
#include "tst_links_cache.moc"
