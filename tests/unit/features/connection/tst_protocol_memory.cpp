/*
 * Checks how the last working protocol is remembered per network: the text written to the
 * preferences, how long it is honoured, and what happens to entries that cannot be read. Each test
 * starts from a deleted preferences file and an empty log, then compares the returned value with
 * the raw stored entry and the logged messages. Ages come from a manual clock, so seven days pass
 * in one step. The last test uses the same store for the battery prompt flag.
 */
#include "core/async/manual_clock.h"
#include "core/log/debug_log.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/connection/protocol_memory.h"
#include "shared/services/battery_optimizer.h"
#include "support/log_lines.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

class TestProtocolMemory : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_prefs;

private slots:
    // The file is removed before the store is loaded, otherwise entries from the previous test or
    // data row would be read back. Before the first test there is no file, and the failed removal
    // is harmless.
    void init() {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
        m_prefs = PreferenceStore::load(m_dir.filePath(QStringLiteral("prefs.json")));
        DebugLog::instance().clear();
    }

    // The network identifier is part of the preference key, so a protocol saved for "ethernet" is
    // not found for "mobile_data".
    void savedProtocolIsReadBackForItsNetworkOnly() {
        ManualClock clock;
        ProtocolMemory memory(*m_prefs, clock);
        runTask(memory.saveSuccessfulProtocol(QStringLiteral("ethernet"), QStringLiteral("hysteria2")));
        QCOMPARE(runTask(memory.getLastSuccessfulProtocol(QStringLiteral("ethernet"))),
                 QStringLiteral("hysteria2"));
        QCOMPARE(runTask(memory.getLastSuccessfulProtocol(QStringLiteral("mobile_data"))), std::nullopt);
        QVERIFY(logged(QStringLiteral("Protocolo guardado: hysteria2 para red \"ethernet\"")));
        QVERIFY(logged(QStringLiteral("Memoria encontrada: hysteria2 para red \"ethernet\"")));

        const QString stored = *m_prefs->getString(QStringLiteral("protocol_memory_ethernet"));
        // Pins the stored format: compact JSON with the protocol first and the time in
        // milliseconds since the epoch, taken from the injected clock. Installed programs have
        // entries in this form, so a change to it must still read the old ones.
        QCOMPARE(stored, QStringLiteral("{\"protocol\":\"hysteria2\",\"timestamp\":%1}")
                             .arg(clock.wallNow().toMSecsSinceEpoch()));
    }

    // The limit itself is still valid, unlike in the analyzer's five-minute cache, where an age
    // equal to the limit is stale.
    void entryExpiresAfterExactlySevenDays_data() {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("used");
        QTest::newRow("exactly 7 days is still used") << ProtocolMemory::kMaxAgeMs << true;
        QTest::newRow("7 days and 1 s is removed") << ProtocolMemory::kMaxAgeMs + 1000 << false;
    }
    void entryExpiresAfterExactlySevenDays() {
        QFETCH(qint64, ageMs);
        QFETCH(bool, used);
        ManualClock clock;
        ProtocolMemory memory(*m_prefs, clock);
        runTask(memory.saveSuccessfulProtocol(QStringLiteral("wifi_unknown"), QStringLiteral("cdn")));
        clock.advance(std::chrono::milliseconds(ageMs));
        const auto got = runTask(memory.getLastSuccessfulProtocol(QStringLiteral("wifi_unknown")));
        QCOMPARE(got.has_value(), used);
        // Reading has a side effect: an expired entry is deleted from the store during the lookup,
        // while a valid one stays.
        QCOMPARE(m_prefs->containsKey(QStringLiteral("protocol_memory_wifi_unknown")), used);
        QCOMPARE(logged(QStringLiteral("Memoria expirada para red \"wifi_unknown\", eliminada")), !used);
    }

    // Two groups of bad entries, both without a result: malformed text or a wrong value type logs
    // an error, while a field that is simply absent is passed over silently.
    void unreadableEntryIsIgnoredButKept_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("logsError");
        QTest::newRow("not JSON") << "cdn" << true;
        QTest::newRow("not an object") << "[1,2]" << true;
        QTest::newRow("protocol of the wrong kind") << "{\"protocol\":5,\"timestamp\":1}" << true;
        QTest::newRow("timestamp not an integer") << "{\"protocol\":\"cdn\",\"timestamp\":1.5}" << true;
        // A whole number in form, but far beyond what a 64-bit integer can hold, so it has to be
        // rejected before conversion.
        QTest::newRow("timestamp out of range") << "{\"protocol\":\"cdn\",\"timestamp\":1e300}" << true;
        QTest::newRow("missing timestamp") << "{\"protocol\":\"cdn\"}" << false;
        QTest::newRow("missing protocol") << "{\"timestamp\":1}" << false;
    }
    void unreadableEntryIsIgnoredButKept() {
        QFETCH(QString, text);
        QFETCH(bool, logsError);
        ManualClock clock;
        ProtocolMemory memory(*m_prefs, clock);
        // Written straight to the store, since saveSuccessfulProtocol() would only produce
        // well-formed entries.
        QVERIFY(runTask(m_prefs->setString(QStringLiteral("protocol_memory_ethernet"), text)));
        QCOMPARE(runTask(memory.getLastSuccessfulProtocol(QStringLiteral("ethernet"))), std::nullopt);
        // The text must survive the failed read unchanged; only expiry removes an entry.
        QCOMPARE(m_prefs->getString(QStringLiteral("protocol_memory_ethernet")), text);
        QCOMPARE(logged(QStringLiteral("Error leyendo memoria de protocolo")), logsError);
    }

    void batteryPromptIsRememberedAndDesktopIsAlwaysExempt() {
        QVERIFY(BatteryOptimizer::isIgnoringBatteryOptimizations());
        // Asking for the exemption does not record the prompt. The flag appears only after
        // markPrompted(), so a caller has to do both.
        BatteryOptimizer::requestExemption();
        QVERIFY(!m_prefs->containsKey(QLatin1String(PrefKey::batteryOptimizationPrompted)));
        runTask(BatteryOptimizer::markPrompted(*m_prefs));
        QCOMPARE(m_prefs->getBool(QLatin1String(PrefKey::batteryOptimizationPrompted)), true);
    }
};

QTEST_GUILESS_MAIN(TestProtocolMemory)
#include "tst_protocol_memory.moc"
