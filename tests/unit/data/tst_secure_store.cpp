/*
 * Checks the secure stores behind one interface: the in-memory one with its failure switch, and
 * the keychain one, which turns to memory when no keychain answers. Operations are tasks run
 * through runTask; a missing entry reads as nullopt, while a failure comes out as an exception.
 * The two keychain tests need opposite surroundings, one a D-Bus session bus and the other none,
 * so a run skips one of them.
 */
#include "core/scope/app_scope.h"
#include "data/services/keychain_secure_store.h"
#include "data/services/memory_secure_store.h"
#include "data/services/secure_store.h"
#include "support/test_support.h"

#include <QDBusConnection>
#include <QTest>
#include <QUuid>

class TestSecureStore : public QObject {
    Q_OBJECT
private slots:
    void providerGivesOneKeychainStoreForTheRun() {
        AppScope scope;
        SecureStore *first = &scope.get<SecureStore>();
        QCOMPARE(&scope.get<SecureStore>(), first);
        // The cast gives null for any other class, so this pins the scope's default, with nothing
        // injected, to the keychain store.
        QVERIFY(dynamic_cast<KeychainSecureStore *>(first));
    }

    void memoryStoreReadsWritesAndDeletes() {
        MemorySecureStore store;
        QCOMPARE(runTask(store.read(QStringLiteral("k"))), std::nullopt);
        runTask(store.write(QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(runTask(store.read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("v")));
        runTask(store.remove(QStringLiteral("k")));
        // The second remove finds no entry and passes by not throwing.
        runTask(store.remove(QStringLiteral("k")));
        QCOMPARE(runTask(store.read(QStringLiteral("k"))), std::nullopt);
    }

    void failingMemoryStoreThrowsFromEveryOperation() {
        MemorySecureStore store;
        store.setFailing(true);
        QVERIFY_THROWS_EXCEPTION(SecureStoreException, runTask(store.read(QStringLiteral("k"))));
        QVERIFY_THROWS_EXCEPTION(SecureStoreException,
                                 runTask(store.write(QStringLiteral("k"), QStringLiteral("v"))));
        QVERIFY_THROWS_EXCEPTION(SecureStoreException, runTask(store.remove(QStringLiteral("k"))));
        store.setFailing(false);
        // Besides showing that the switch can be turned back, nullopt proves that the refused
        // write stored nothing.
        QCOMPARE(runTask(store.read(QStringLiteral("k"))), std::nullopt);
    }

    // Runs against the real Secret Service inside the private session of scripts/test.
    void keychainRoundTripsTextAndForgetsDeletedEntries() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no D-Bus session bus; run through scripts/test");
        KeychainSecureStore store;
        // A fresh key for each run keeps leftovers of an aborted run from answering the reads.
        const QString key = QStringLiteral("tst-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        runTask(store.write(key, QStringLiteral("t0k3n-é")));
        // Checked before the first read, because the memory fallback would satisfy the comparisons
        // below without the keychain taking part.
        QVERIFY2(!store.usingMemoryFallback(), "the keychain did not answer inside the test session");
        QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("t0k3n-é")));
        runTask(store.write(key, QStringLiteral("second")));
        QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("second")));
        runTask(store.remove(key));
        QCOMPARE(runTask(store.read(key)), std::nullopt);
        runTask(store.remove(key)); // deleting a missing entry is not a failure
        QVERIFY(!store.usingMemoryFallback());
    }

    // Without any session bus no keychain can answer: values live in memory and the log says so once.
    void withoutAKeychainValuesLiveInMemoryAndTheFailureIsLoggedOnce() {
        if (QDBusConnection::sessionBus().isConnected())
            QSKIP("a session bus is present; this checks the run without one");
        // Emptied so that the count below covers this store's entries alone.
        DebugLog::instance().clear();
        KeychainSecureStore store;
        runTask(store.write(QStringLiteral("k1"), QStringLiteral("secret-1")));
        // The write itself does not throw; the store takes the value into memory instead.
        QVERIFY(store.usingMemoryFallback());
        runTask(store.write(QStringLiteral("k2"), QStringLiteral("secret-2")));
        QCOMPARE(runTask(store.read(QStringLiteral("k1"))),
                 std::optional<QString>(QStringLiteral("secret-1")));
        runTask(store.remove(QStringLiteral("k1")));
        QCOMPARE(runTask(store.read(QStringLiteral("k1"))), std::nullopt);
        const QList<LogEntry> entries = DebugLog::instance().entries();
        // Five operations ran without a keychain, yet only one entry may appear.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().tag, QStringLiteral("SECURE"));
        // Both stored values contain "secret", so one search covers them, in the message as well
        // as in the details.
        for (const LogEntry &entry : entries)
            QVERIFY(!entry.message.contains(QStringLiteral("secret")) &&
                    !entry.details->contains(QStringLiteral("secret")));
    }
};

QTEST_GUILESS_MAIN(TestSecureStore)
#include "tst_secure_store.moc"
