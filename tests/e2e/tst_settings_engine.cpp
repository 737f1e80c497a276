// The settings against the real stand-in engine process: what each setter sends over the socket,
// what the engine then applies, and a refused kill switch coming back to the engine's position.
#include "core/channel/local_socket_messenger.h"
#include "core/channel/missing_handler.h"
#include "core/channel/vpn_service.h"
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/settings_notifier.h"
#include "shared/services/kill_switch.h"
#include "support/engine_sim.h"

#include <QSignalSpy>

// The tests share nothing: each builds its own chain from preference store to notifier, declared
// in order of dependence so that it is torn down in reverse. The first talks to a running engine,
// the second to a socket path where nothing listens.
class TestSettingsEngine : public QObject {
    Q_OBJECT
private slots:
    void settersReachTheEngineAndARefusalComesBack() {
        EngineSim engine;
        QVERIFY(engine.start());
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        LocalSocketMessenger messenger(engine.socketPath());
        VpnService vpn(messenger);
        KillSwitch killSwitch(*prefs, vpn);
        SettingsNotifier settings(*prefs, killSwitch, vpn);

        runTask(settings.setKillSwitch(true));
        runTask(settings.setBlockAds(true));
        runTask(settings.setDnsServer(QStringLiteral("9.9.9.9")));
        // Asks the engine what it now holds, while callsOf() below shows what it was sent.
        // Checking both tells a setting that was never sent from one that was sent and not
        // applied.
        QCborMap applied = engine.control(QStringLiteral("__settings")).toMap();
        QCOMPARE(applied.value(QStringLiteral("killSwitch")).toBool(), true);
        QCOMPARE(applied.value(QStringLiteral("blockAds")).toBool(), true);
        QCOMPARE(applied.value(QStringLiteral("dns")).toString(), QStringLiteral("9.9.9.9"));
        const auto sent = engine.callsOf(QStringLiteral("setDns"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("args")).toMap().value(QStringLiteral("server")).toString(),
                 QStringLiteral("9.9.9.9"));

        // The engine can no longer install its rule: turning it on is refused, off is not.
        runTask(settings.setKillSwitch(false));
        engine.script("{\"methods\": {\"setKillSwitch\": {\"whenArgs\": {\"enabled\": true}, "
                      "\"error\": {\"code\": \"FIREWALL\", \"message\": \"rule not installed\"}}}}");
        // The spy has to exist before the setter runs, or it would miss the signal.
        QSignalSpy refused(&settings, &SettingsNotifier::killSwitchRefused);
        runTask(settings.setKillSwitch(true));
        QCOMPARE(refused.count(), 1);
        // After a refusal both the notifier's state and the stored preference read false, although
        // the caller asked for true.
        QVERIFY(!settings.state().killSwitch);
        QCOMPARE(prefs->getBool(PrefKey::killSwitch), false);
        applied = engine.control(QStringLiteral("__settings")).toMap();
        QCOMPARE(applied.value(QStringLiteral("killSwitch")).toBool(), false);
        // Three calls in all: on, off, and the refused on. The refused one counts, and returning
        // to the engine's position sends no further call.
        QCOMPARE(engine.callsOf(QStringLiteral("setKillSwitch")).size(), 3);

        // A DNS refusal is the engine's answer: stored, nothing thrown.
        engine.script("{\"methods\": {\"setDns\": {\"error\": {\"code\": \"BAD_DNS\"}}}}");
        runTask(settings.setDnsServer(QStringLiteral("10.0.0.1")));
        QCOMPARE(settings.state().dnsServer, QStringLiteral("10.0.0.1"));
        QCOMPARE(engine.control(QStringLiteral("__settings")).toMap().value(QStringLiteral("dns")).toString(),
                 QStringLiteral("9.9.9.9"));
    }

    // The setter stores the value first and only then fails to reach the engine, so the exception
    // leaves the new value in place. That holds for the kill switch too: an engine that is absent
    // does not switch it back, whereas one that refuses does.
    void withoutAnEngineTheSetterFailsAfterStoring() {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        // The folder is fresh and the test creates no socket in it, so connecting has to fail.
        LocalSocketMessenger messenger(dir.filePath(QStringLiteral("engine/none.sock")));
        VpnService vpn(messenger);
        KillSwitch killSwitch(*prefs, vpn);
        SettingsNotifier settings(*prefs, killSwitch, vpn);
        QVERIFY_THROWS_EXCEPTION(MissingHandler, runTask(settings.setBlockAds(true)));
        QVERIFY(settings.state().blockAds);
        QCOMPARE(prefs->getBool(PrefKey::blockAds), true);
        QVERIFY_THROWS_EXCEPTION(MissingHandler, runTask(settings.setKillSwitch(true)));
        QVERIFY(settings.state().killSwitch);
    }
};

QTEST_GUILESS_MAIN(TestSettingsEngine)
#include "tst_settings_engine.moc"
