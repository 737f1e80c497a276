/*
 * Checks that preferences, secure values and the server cache are stored, read back and, when
 * missing or malformed, replaced by a default or by none. The tests build StorageService and
 * CacheService over one file-backed PreferenceStore and one in-memory secure store, then write
 * either through the service or straight into the store beneath it. init() must run before each of
 * them, because it deletes the file and renews both stores. Tests about persistence load the same
 * file a second time, so that memory cannot stand in for the disk.
 */
#include "core/async/manual_clock.h"
#include "core/errors/unimplemented_error.h"
#include "core/json/strict_json.h"
#include "core/scope/app_scope.h"
#include "data/services/cache_service.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "data/services/storage_service.h"
#include "shared/models/server_model.h"
#include "support/test_support.h"

#include <QCborArray>
#include <QTemporaryDir>
#include <QTest>

class TestStorageServices : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it, which means the store is gone by the time
    // the directory with its file is deleted.
    std::unique_ptr<PreferenceStore> m_prefs;
    MemorySecureStore m_secure;

    QString prefsPath() const { return m_dir.filePath(QStringLiteral("prefs.json")); }

private slots:
    // The file has to go before load(), or the values of the previous test would be read back in.
    // The cache rows depend on this too: "absent" expects that an earlier row left no text behind.
    void init() {
        QFile::remove(prefsPath());
        m_prefs = PreferenceStore::load(prefsPath());
        // A new store is assigned over the old one because a test may have left entries in it or
        // switched it to failing.
        m_secure = MemorySecureStore();
    }

    // The service is made before the values are written, so its getters must ask the store on each
    // call and not keep what they saw at the start.
    void preferenceReadsFallBackToTheirDefaults() {
        StorageService storage(*m_prefs, m_secure);
        QCOMPARE(storage.getSelectedProtocol(), QStringLiteral("auto"));
        QCOMPARE(storage.getKillSwitch(), false);
        QCOMPARE(storage.getBlockAds(), false);
        runTask(m_prefs->setBool(PrefKey::killSwitch, true));
        runTask(m_prefs->setBool(PrefKey::blockAds, true));
        runTask(m_prefs->setString(PrefKey::selectedProtocol, QStringLiteral("Hysteria2")));
        QCOMPARE(storage.getKillSwitch(), true);
        QCOMPARE(storage.getBlockAds(), true);
        QCOMPARE(storage.getSelectedProtocol(), QStringLiteral("Hysteria2"));
        // A value of another kind is no value of the asked kind.
        runTask(m_prefs->setInt(PrefKey::selectedProtocol, 2));
        QCOMPARE(storage.getSelectedProtocol(), QStringLiteral("auto"));
    }

    // The second load() knows nothing but the file, so the values must be on disk once the
    // setters' tasks have finished with true.
    void writesArePersisted() {
        StorageService storage(*m_prefs, m_secure);
        QVERIFY(runTask(storage.setKillSwitch(true)));
        QVERIFY(runTask(storage.setLastServerId(QStringLiteral("de-1"))));
        auto reloaded = PreferenceStore::load(prefsPath());
        QCOMPARE(reloaded->getBool(PrefKey::killSwitch), std::optional<bool>(true));
        QCOMPARE(reloaded->getString(PrefKey::lastServerId), std::optional<QString>(QStringLiteral("de-1")));
    }

    // The values are written to the store behind the service's back, as sign-in and sign-out would
    // do. A removed key has to read the same as one that was never written.
    void secureValuesFollowSignInAndSignOut() {
        StorageService storage(*m_prefs, m_secure);
        QCOMPARE(runTask(storage.getCredentialId()), std::nullopt);
        runTask(m_secure.write(SecureKey::credentialId, QStringLiteral("cred-123")));
        runTask(m_secure.write(SecureKey::sessionToken, QStringLiteral("sess")));
        runTask(m_secure.write(SecureKey::subscriptionToken, QStringLiteral("sub")));
        QCOMPARE(runTask(storage.getCredentialId()), std::optional<QString>(QStringLiteral("cred-123")));
        QCOMPARE(runTask(storage.getSessionToken()), std::optional<QString>(QStringLiteral("sess")));
        QCOMPARE(runTask(storage.getSubscriptionToken()), std::optional<QString>(QStringLiteral("sub")));
        runTask(m_secure.remove(SecureKey::credentialId));
        QCOMPARE(runTask(storage.getCredentialId()), std::nullopt);
    }

    // The stored token contains the word "secret", so the search through the log would find it if
    // a value were ever written there. A refused read must look like an absent value to the caller
    // and leave its trace in the log instead.
    void refusedSecureReadsGiveNoneAndAreLoggedWithoutValues() {
        StorageService storage(*m_prefs, m_secure);
        runTask(m_secure.write(SecureKey::sessionToken, QStringLiteral("sess-secret")));
        m_secure.setFailing(true);
        // The log is shared by the whole process, so without clearing it the count below would
        // include entries of earlier tests.
        DebugLog::instance().clear();
        QCOMPARE(runTask(storage.getCredentialId()), std::nullopt);
        QCOMPARE(runTask(storage.getSessionToken()), std::nullopt);
        QCOMPARE(runTask(storage.getSubscriptionToken()), std::nullopt);
        // Three refused reads give one entry each. The credential and the subscription token were
        // never written, but a refusal is logged before anyone could know that.
        QCOMPARE(DebugLog::instance().entries().size(), 3);
        for (const LogEntry &entry : DebugLog::instance().entries()) {
            QVERIFY(!entry.message.contains(QStringLiteral("secret")));
            QVERIFY(!entry.details.value_or(QString()).contains(QStringLiteral("secret")));
        }
    }

    void providersNeedTheInjectedPreferenceStore() {
        {
            // This scope gets a secure store but no preference store, and both services must
            // refuse to be made. The block ends the scope, so the second one starts without
            // anything from it.
            AppScope scope;
            scope.override<SecureStore>(&m_secure);
            QVERIFY_THROWS_EXCEPTION(UnimplementedError, scope.get<StorageService>());
            QVERIFY_THROWS_EXCEPTION(UnimplementedError, scope.get<CacheService>());
        }
        AppScope scope;
        scope.override<SecureStore>(&m_secure);
        // The scope receives a plain pointer and m_prefs still owns the store. The scope is a
        // local, so it is gone before init() replaces the store for the next test.
        scope.override<PreferenceStore>(m_prefs.get());
        StorageService *storage = &scope.get<StorageService>();
        // Equal addresses show that a scope makes the service once and hands out the same object
        // afterwards.
        QCOMPARE(&scope.get<StorageService>(), storage);
        QCOMPARE(storage->getSelectedProtocol(), QStringLiteral("auto"));
        QCOMPARE(&scope.get<CacheService>(), &scope.get<CacheService>());
    }

    // An expected 0 is a valid empty list, while -1 means there is no usable cache. One bad item
    // spoils the whole list: two objects with a 1 between them give none, not two records. An
    // empty object still counts as a record.
    void cachedServersReadOnlyAnArrayOfObjects_data() {
        QTest::addColumn<bool>("store");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("absent") << false << QString() << -1;
        QTest::newRow("empty text") << true << QString() << -1;
        QTest::newRow("empty array") << true << QStringLiteral("[]") << 0;
        QTest::newRow("object") << true << QStringLiteral("{\"id\":\"a\"}") << -1;
        QTest::newRow("number among objects")
            << true << QStringLiteral("[{\"id\":\"a\"},1,{\"id\":\"b\"}]") << -1;
        QTest::newRow("null among objects") << true << QStringLiteral("[{\"id\":\"a\"},null]") << -1;
        QTest::newRow("not JSON") << true << QStringLiteral("[{\"id\":") << -1;
        QTest::newRow("two objects") << true << QStringLiteral("[{\"id\":\"a\"},{}]") << 2;
    }
    void cachedServersReadOnlyAnArrayOfObjects() {
        QFETCH(bool, store);
        QFETCH(QString, text);
        QFETCH(int, expected);
        ManualClock clock;
        CacheService cache(*m_prefs, clock);
        // Without the write the key does not exist at all, which is a different case from the row
        // that stores an empty text.
        if (store)
            runTask(m_prefs->setString(PrefKey::cacheServers, text));
        const auto records = cache.getCachedServers();
        if (expected < 0) {
            QCOMPARE(records, std::nullopt);
        } else {
            QVERIFY(records);
            QCOMPARE(records->size(), expected);
        }
    }

    // The list's single item would parse as an empty array if it were taken as text. The result
    // must be none and not an empty list, because the kind of the stored value is checked first.
    void cacheOfAnotherKindReadsAsNone() {
        ManualClock clock;
        CacheService cache(*m_prefs, clock);
        runTask(m_prefs->setStringList(PrefKey::cacheServers, QStringList{QStringLiteral("[]")}));
        QCOMPARE(cache.getCachedServers(), std::nullopt);
    }

    void storedRecordsReadBackWithTheirTime() {
        // The start time plus 123 ms makes 1765000000123, so the time check further down fails if
        // the stamp is cut to whole seconds.
        ManualClock clock(QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1765000000000), Qt::UTC));
        clock.advance(std::chrono::milliseconds(123));
        CacheService cache(*m_prefs, clock);
        ServerModel a = ServerModel::fromJson(
            StrictJson::parse(
                R"({"id":"a","cpuLoad":85,"ramLoad":1.5,"ping":41.9,"protocols":"vless, hysteria2"})")
                ->toMap());
        ServerModel b =
            ServerModel::fromJson(StrictJson::parse(R"({"id":"b","name":"Zürich","portCdn":2096})")->toMap());
        // The records are stored in the form toJson() gives, and that form, not the text parsed
        // above, is what the reads are compared with.
        QVERIFY(runTask(cache.cacheServers({a.toJson(), b.toJson()})));
        QCOMPARE(m_prefs->getInt(PrefKey::cacheServersTs), std::optional<qint64>(Q_INT64_C(1765000000123)));

        // Read back from a fresh load of the file, as the next start does.
        auto reloaded = PreferenceStore::load(prefsPath());
        CacheService again(*reloaded, clock);
        const auto records = again.getCachedServers();
        QVERIFY(records);
        QCOMPARE(records->size(), 2);
        QCOMPARE(records->at(0), a.toJson());
        QCOMPARE(records->at(1), b.toJson());
        // 85 has no fraction, so it could come back from text as an integer. The check keeps it a
        // double after the trip through the file.
        QVERIFY(records->at(0).value(QLatin1String("cpuLoad")).isDouble());
        QVERIFY(ServerModel::fromJson(records->at(0)).sameFields(a));
        QVERIFY(ServerModel::fromJson(records->at(1)).sameFields(b));
    }
};

QTEST_GUILESS_MAIN(TestStorageServices)
#include "tst_storage_services.moc"
