// The settings record and its setters over the real preference store and a scripted engine: what
// is stored under which key, what reaches the engine in which order, and how engine failures end.
#include "core/async/manual_clock.h"
#include "core/channel/channel_error.h"
#include "core/channel/missing_handler.h"
#include "data/services/preference_store.h"
#include "data/services/preference_write_error.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/settings_mode_notifier.h"
#include "features/settings/providers/settings_notifier.h"
#include "shared/services/kill_switch.h"
#include "support/fake_vpn_engine.h"
#include "support/test_support.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;
using Failure = FakeVpnEngine::Failure;

namespace {

// Drives the settings notifier over a preference store on disk, a fake engine and a manual clock.
// A setter changes the state first, then the store, then calls the engine where the setting has an
// engine method; the tests record the state and the store at those moments to hold that order. The
// kill switch goes through a separate KillSwitch object which the notifier shares, so session
// changes and engine refusals reach the settings state from there. A test seeds the store, calls
// start() to build both objects, and uses drive() instead of runTask() when the engine answers
// late.
struct Fixture {
    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeVpnEngine engine{clock};
    // Empty until start() runs, so that a test can write preferences or script the engine before
    // either object reads them.
    std::unique_ptr<KillSwitch> killSwitch;
    std::unique_ptr<SettingsNotifier> settings;

    SettingsNotifier &start() {
        killSwitch = std::make_unique<KillSwitch>(*prefs, engine);
        // The notifier is built from *killSwitch, so the switch is created first; as the later
        // member, settings is also destroyed first.
        settings = std::make_unique<SettingsNotifier>(*prefs, *killSwitch, engine);
        return *settings;
    }
    // Runs a task while virtual time passes (the engine may answer late).
    template <typename T> void drive(QCoro::Task<T> task) {
        // Jumps from one due timer to the next and lets the event loop deliver the results. It
        // ends when the task is done or no timer is left to advance to.
        while (!task.isReady() && clock.advanceToNext())
            QCoreApplication::processEvents();
        // Also needed for a task that is already finished: this is where its exception, if it
        // holds one, comes out.
        runTask(std::move(task));
    }
};

using Setter = std::function<QCoro::Task<>(SettingsNotifier &, const QVariant &)>;

// Reads a key without knowing its kind: bool first, then text. A key that is absent or holds
// another kind gives an invalid QVariant, which differs from a stored false.
QVariant stored(const PreferenceStore &prefs, const QString &key) {
    if (const auto b = prefs.getBool(key))
        return *b;
    if (const auto s = prefs.getString(key))
        return *s;
    return {};
}

// Looks the field up by its property name, so that table rows can name it as text. The name must
// match the property's spelling exactly; an unknown one gives an invalid QVariant.
QVariant field(const AppSettings &s, const QString &name) {
    const int index = AppSettings::staticMetaObject.indexOfProperty(name.toLatin1().constData());
    return AppSettings::staticMetaObject.property(index).readOnGadget(&s);
}

} // namespace

// Lets a test table carry a Setter in a column. The macro has to stand in the global namespace,
// hence its place after the unnamed one.
Q_DECLARE_METATYPE(Setter)

class TestSettingsNotifier : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreGivesTheFallbackRecord() {
        Fixture f;
        const AppSettings s = f.start().state();
        QCOMPARE(s.killSwitch, false);
        QCOMPARE(s.autoConnect, false);
        QCOMPARE(s.blockAds, false);
        QCOMPARE(s.blockTrackers, false);
        QCOMPARE(s.blockMalware, false);
        QCOMPARE(s.dnsServer, QStringLiteral("1.1.1.1"));
        QCOMPARE(s.protocol, QStringLiteral("Auto"));
        QCOMPARE(s.showSpeedGraph, true);
        QCOMPARE(s.darkMode, true);
        QCOMPARE(s.notifications, true);
        QCOMPARE(s.startOnBoot, false);
        QCOMPARE(s.splitTunneling, false);
        QCOMPARE(s.language, QStringLiteral("es"));
        QCOMPARE(s.autoReconnect, true);
        QCOMPARE(s.ipRotation, false);
        QCOMPARE(s.ipRotationInterval, QStringLiteral("30min"));
        QVERIFY(!SettingsModeNotifier(*f.prefs).advanced());
        // Building the notifiers only reads the store; the engine hears nothing until something is
        // changed or pushed.
        QVERIFY(f.engine.invocations.isEmpty());
    }

    // The keys are spelled out instead of taken from PrefKey, so renaming a stored key, which
    // would lose people's saved choices, fails here. Each row's value differs from the field's
    // fallback; an equal one would pass even if the key were never read.
    void everyKeyLoadsIntoItsField_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("kill_switch") << "kill_switch"
                                     << "killSwitch" << QVariant(true);
        QTest::newRow("auto_connect") << "auto_connect"
                                      << "autoConnect" << QVariant(true);
        QTest::newRow("block_ads") << "block_ads"
                                   << "blockAds" << QVariant(true);
        QTest::newRow("block_trackers") << "block_trackers"
                                        << "blockTrackers" << QVariant(true);
        QTest::newRow("block_malware") << "block_malware"
                                       << "blockMalware" << QVariant(true);
        QTest::newRow("dns_server") << "dns_server"
                                    << "dnsServer" << QVariant("9.9.9.9");
        QTest::newRow("selected_protocol") << "selected_protocol"
                                           << "protocol" << QVariant("WireGuard");
        QTest::newRow("show_speed_graph") << "show_speed_graph"
                                          << "showSpeedGraph" << QVariant(false);
        QTest::newRow("dark_mode") << "dark_mode"
                                   << "darkMode" << QVariant(false);
        QTest::newRow("notifications") << "notifications"
                                       << "notifications" << QVariant(false);
        QTest::newRow("start_on_boot") << "start_on_boot"
                                       << "startOnBoot" << QVariant(true);
        QTest::newRow("split_tunneling") << "split_tunneling"
                                         << "splitTunneling" << QVariant(true);
        QTest::newRow("language") << "language"
                                  << "language" << QVariant("fa");
        QTest::newRow("auto_reconnect") << "auto_reconnect"
                                        << "autoReconnect" << QVariant(false);
        QTest::newRow("ip_rotation") << "ip_rotation"
                                     << "ipRotation" << QVariant(true);
        QTest::newRow("ip_rotation_interval") << "ip_rotation_interval"
                                              << "ipRotationInterval" << QVariant("1h");
    }
    void everyKeyLoadsIntoItsField() {
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        Fixture f;
        // The value's own type chooses the typed setter, since the store keeps bools and texts
        // apart.
        if (value.typeId() == QMetaType::Bool)
            runTask(f.prefs->setBool(key, value.toBool()));
        else
            runTask(f.prefs->setString(key, value.toString()));
        // start() has to come after the write, because this test is about what is loaded at
        // construction.
        const AppSettings loaded = f.start().state();
        // The fetched column named field hides the helper of the same name, so the helper is
        // called with a leading ::.
        QCOMPARE(::field(loaded, field), value);
        // Every other field keeps its fallback.
        const AppSettings fallback;
        // Walks the properties instead of a fixed list, so a field added to AppSettings later is
        // compared too.
        for (int i = 0; i < AppSettings::staticMetaObject.propertyCount(); ++i) {
            const QString name = QString::fromLatin1(AppSettings::staticMetaObject.property(i).name());
            if (name != field)
                QCOMPARE(::field(loaded, name), ::field(fallback, name));
        }
        // A value of another kind under the key is not this field's value.
        Fixture other;
        // Stores the opposite kind: "yes" where a bool belongs, true where a text belongs. Neither
        // is converted, so "yes" does not switch anything on.
        if (value.typeId() == QMetaType::Bool)
            runTask(other.prefs->setString(key, QStringLiteral("yes")));
        else
            runTask(other.prefs->setBool(key, true));
        QCOMPARE(::field(other.start().state(), field), ::field(fallback, field));
    }

    void settersStoreThenCallTheEngine_data() {
        QTest::addColumn<Setter>("setter");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("method"); // empty: no engine call
        QTest::addColumn<QString>("argKey");
        // Wraps a setter taking a bool as a Setter, so that one table can hold setters of both
        // kinds; t does the same for those taking text.
        auto b = [](QCoro::Task<> (SettingsNotifier::*m)(bool)) {
            return Setter([m](SettingsNotifier &n, const QVariant &v) { return (n.*m)(v.toBool()); });
        };
        auto t = [](QCoro::Task<> (SettingsNotifier::*m)(QString)) {
            return Setter([m](SettingsNotifier &n, const QVariant &v) { return (n.*m)(v.toString()); });
        };
        using N = SettingsNotifier;
        QTest::newRow("kill switch") << b(&N::setKillSwitch) << QVariant(true) << "kill_switch"
                                     << "killSwitch"
                                     << "setKillSwitch"
                                     << "enabled";
        QTest::newRow("block ads") << b(&N::setBlockAds) << QVariant(true) << "block_ads"
                                   << "blockAds"
                                   << "setBlockAds"
                                   << "enabled";
        QTest::newRow("dns") << t(&N::setDnsServer) << QVariant("94.140.14.14") << "dns_server"
                             << "dnsServer"
                             << "setDns"
                             << "server";
        // The spaces around the address must survive in the state, in the store and in the
        // engine's argument: nothing on the way trims the text.
        QTest::newRow("dns text as typed") << t(&N::setDnsServer) << QVariant(" 10.0.0.1 ") << "dns_server"
                                           << "dnsServer"
                                           << "setDns"
                                           << "server";
        QTest::newRow("auto connect") << b(&N::setAutoConnect) << QVariant(true) << "auto_connect"
                                      << "autoConnect"
                                      << ""
                                      << "";
        // Blocking trackers or malware is only stored, while blocking ads has an engine call of
        // its own.
        QTest::newRow("trackers") << b(&N::setBlockTrackers) << QVariant(true) << "block_trackers"
                                  << "blockTrackers"
                                  << ""
                                  << "";
        QTest::newRow("malware") << b(&N::setBlockMalware) << QVariant(true) << "block_malware"
                                 << "blockMalware"
                                 << ""
                                 << "";
        QTest::newRow("protocol") << t(&N::setProtocol) << QVariant("CDN") << "selected_protocol"
                                  << "protocol"
                                  << ""
                                  << "";
        QTest::newRow("speed graph") << b(&N::setShowSpeedGraph) << QVariant(false) << "show_speed_graph"
                                     << "showSpeedGraph"
                                     << ""
                                     << "";
        QTest::newRow("start on boot") << b(&N::setStartOnBoot) << QVariant(true) << "start_on_boot"
                                       << "startOnBoot"
                                       << ""
                                       << "";
        QTest::newRow("language") << t(&N::setLanguage) << QVariant("fa") << "language"
                                  << "language"
                                  << ""
                                  << "";
        QTest::newRow("auto reconnect") << b(&N::setAutoReconnect) << QVariant(false) << "auto_reconnect"
                                        << "autoReconnect"
                                        << ""
                                        << "";
        QTest::newRow("ip rotation") << b(&N::setIpRotation) << QVariant(true) << "ip_rotation"
                                     << "ipRotation"
                                     << ""
                                     << "";
        QTest::newRow("interval") << t(&N::setIpRotationInterval) << QVariant("15min")
                                  << "ip_rotation_interval"
                                  << "ipRotationInterval"
                                  << ""
                                  << "";
    }
    void settersStoreThenCallTheEngine() {
        QFETCH(Setter, setter);
        QFETCH(QVariant, value);
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QString, method);
        QFETCH(QString, argKey);
        Fixture f;
        // The three read-only fields hold non-fallback values: no setter may reset them.
        runTask(f.prefs->setBool(PrefKey::darkMode, false));
        runTask(f.prefs->setBool(PrefKey::notifications, false));
        runTask(f.prefs->setBool(PrefKey::splitTunneling, true));
        SettingsNotifier &n = f.start();
        // Drops whatever was recorded during start-up, so the counts below cover the setter alone.
        f.engine.invocations.clear();

        QVariant stateAtEngine;
        QVariant storeAtEngine;
        // Runs during the engine call, which makes it possible to see what the state and the store
        // held at that moment and not just at the end.
        f.engine.onCall = [&](const QString &, const QCborMap &) {
            stateAtEngine = ::field(n.state(), field);
            storeAtEngine = stored(*f.prefs, key);
        };
        QVariant stateAtStore;
        // Takes the state at the moment the store announces this key. If the store were written
        // first, the old value would be caught here.
        connect(f.prefs.get(), &PreferenceStore::valueChanged, this, [&](const QString &changed) {
            if (changed == key)
                stateAtStore = ::field(n.state(), field);
        });
        QSignalSpy spy(&n, &SettingsNotifier::changed);
        runTask(setter(n, value));

        QCOMPARE(::field(n.state(), field), value);
        QCOMPARE(stored(*f.prefs, key), value);
        // Loads a second store from the same file, so the value is read from disk and not from the
        // first store's memory.
        QCOMPARE(stored(*PreferenceStore::load(f.prefs->path()), key), value); // typed round trip
        QCOMPARE(stateAtStore, value); // the state changed before the store
        // The setter changes the state and the store then reports the same key, yet listeners must
        // hear of it once, not twice.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(n.state().darkMode, false);
        QCOMPARE(n.state().notifications, false);
        QCOMPARE(n.state().splitTunneling, true);
        // For a stored-only setting the check ends here; the engine must not have been called with
        // anything.
        if (method.isEmpty()) {
            QVERIFY(f.engine.invocations.isEmpty());
            return;
        }
        QCOMPARE(f.engine.invocations.size(), 1);
        QCOMPARE(f.engine.invocations[0].method, method);
        // One argument and no more: an extra key sent to the engine would fail even if the
        // expected one is right.
        QCOMPARE(f.engine.invocations[0].args.keys().size(), 1);
        QCOMPARE(f.engine.invocations[0].args.value(argKey).toVariant(), value);
        QCOMPARE(stateAtEngine, value); // the store was written before the engine heard of it
        QCOMPARE(storeAtEngine, value);
    }

    // The column fails says whether the setter throws. Only a refusal is swallowed; a lost channel
    // and an absent engine both come out as errors.
    void engineFailuresOfTheSetters_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("fails");
        QTest::newRow("ads refused") << "setBlockAds" << int(Failure::Refuse) << false;
        QTest::newRow("ads no engine") << "setBlockAds" << int(Failure::NoEngine) << true;
        QTest::newRow("ads channel lost") << "setBlockAds" << int(Failure::Channel) << true;
        QTest::newRow("dns refused") << "setDns" << int(Failure::Refuse) << false;
        QTest::newRow("dns no engine") << "setDns" << int(Failure::NoEngine) << true;
        // An absent engine is not a refusal: the switch keeps its new position and the setter
        // throws, while a refusal moves it back without throwing.
        QTest::newRow("kill switch no engine") << "setKillSwitch" << int(Failure::NoEngine) << true;
    }
    // A refusal is the engine's answer and the setter completes; a missing engine fails the setter
    // only after the state and the store have changed.
    void engineFailuresOfTheSetters() {
        QFETCH(QString, method);
        QFETCH(int, failure);
        QFETCH(bool, fails);
        Fixture f;
        SettingsNotifier &n = f.start();
        f.engine.failures.insert(method, Failure(failure));
        // Keeps the exception beyond the try block, so that its presence and its type can be
        // checked separately.
        std::exception_ptr error;
        try {
            if (method == u"setDns")
                runTask(n.setDnsServer(QStringLiteral("8.8.8.8")));
            else if (method == u"setBlockAds")
                runTask(n.setBlockAds(true));
            else
                runTask(n.setKillSwitch(true));
        } catch (...) {
            error = std::current_exception();
        }
        // This must come before the rethrow below: rethrowing an empty exception pointer is
        // undefined. The rows without an engine expect a failure, so error is set once this
        // passes.
        QCOMPARE(bool(error), fails);
        if (failure == int(Failure::NoEngine)) {
            try {
                std::rethrow_exception(error);
            } catch (const MissingHandler &) {
            } catch (...) {
                QFAIL("a missing engine must come out as MissingHandler");
            }
        }
        // The same outcome is expected for refused, lost and absent engines: for these rows the
        // new value stays in the state and in the store.
        if (method == u"setDns") {
            QCOMPARE(n.state().dnsServer, QStringLiteral("8.8.8.8"));
            QCOMPARE(f.prefs->getString(PrefKey::dnsServer), QStringLiteral("8.8.8.8"));
        } else if (method == u"setBlockAds") {
            QVERIFY(n.state().blockAds);
            QCOMPARE(f.prefs->getBool(PrefKey::blockAds), true);
        } else {
            QVERIFY(n.state().killSwitch);
            QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), true);
        }
    }

    // A safety switch never stays on in the interface when the engine refused it.
    void refusedKillSwitchReturnsToTheEnginesPosition() {
        Fixture f;
        SettingsNotifier &n = f.start();
        // Gives the engine a known position to return to. Without an accepted change the switch
        // would fall back to off, as the next test shows.
        runTask(n.setKillSwitch(true)); // accepted: the engine is on
        f.engine.killSwitchFails = true;
        QSignalSpy refused(&n, &SettingsNotifier::killSwitchRefused);
        QList<bool> seen;
        // Records the state at every change signal, since the short move to off can't be seen once
        // the task has ended.
        connect(&n, &SettingsNotifier::changed, this, [&] { seen << n.state().killSwitch; });
        runTask(n.setKillSwitch(false));
        QCOMPARE(seen, (QList<bool>{false, true})); // moved at once, then back
        QVERIFY(n.state().killSwitch);
        QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), true);
        // The return to on must reach the file as well, or the next start would load the refused
        // position.
        QCOMPARE(PreferenceStore::load(f.prefs->path())->getBool(PrefKey::killSwitch), true);
        QCOMPARE(refused.count(), 1);
        // The signal carries the position that was refused, here off, not the one now in force.
        QCOMPARE(refused.at(0).at(0).toBool(), false);
    }

    void refusedFirstKillSwitchChangeShowsOff() {
        Fixture f;
        f.engine.refuseKillSwitchOn = true;
        SettingsNotifier &n = f.start();
        runTask(n.setKillSwitch(true));
        QVERIFY(!n.state().killSwitch);
        // The key must hold false: an absent value would not compare equal to it. The refused true
        // is overwritten, not just hidden.
        QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), false);
    }

    // Two changes on their way to the engine: the answer to the newer one decides.
    void refusalOfAnOvertakenChangeLeavesTheNewerPosition() {
        Fixture f;
        f.engine.refuseKillSwitchOn = true;
        // The delay keeps the first change waiting at the engine while the second is made; with
        // instant answers the two would not overlap.
        f.engine.settingDelay = 100ms;
        SettingsNotifier &n = f.start();
        QSignalSpy refused(&n, &SettingsNotifier::killSwitchRefused);
        // QCoro tasks start running when they are called, so both changes are under way before the
        // clock moves.
        auto on = n.setKillSwitch(true);
        auto off = n.setKillSwitch(false);
        f.drive(std::move(on));
        f.drive(std::move(off));
        QVERIFY(!n.state().killSwitch);
        QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), false);
        // Both changes reach the engine, in the order they were made; the newer one does not
        // cancel the older call.
        QCOMPARE(f.engine.killSwitchCalls, (QList<bool>{true, false}));
        // The refusal of on arrives after off was chosen, so it is not reported: the person no
        // longer wants that position.
        QCOMPARE(refused.count(), 0);
    }

    void startPushRefusedShowsOffButKeepsTheChoice() {
        Fixture f;
        runTask(f.prefs->setBool(PrefKey::killSwitch, true));
        f.engine.refuseKillSwitchOn = true;
        SettingsNotifier &n = f.start();
        // Until the engine has been asked, the state shows the stored choice.
        QVERIFY(n.state().killSwitch);
        runTask(f.killSwitch->pushToEngine());
        QVERIFY(!n.state().killSwitch);
        // Only the shown position gives way. The choice was made earlier and stays stored, unlike
        // a refused change by the setter, which is written back.
        QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), true);
    }

    void sessionChangeIsSeenAtOnceAndNotStored() {
        Fixture f;
        runTask(f.prefs->setBool(PrefKey::killSwitch, true));
        SettingsNotifier &n = f.start();
        runTask(f.killSwitch->setForSession(false));
        QVERIFY(!n.state().killSwitch);
        QCOMPARE(f.prefs->getBool(PrefKey::killSwitch), true);
        // The single call also shows that start() pushes nothing by itself: the stored true never
        // went to the engine here.
        QCOMPARE(f.engine.killSwitchCalls, QList<bool>{false});
    }

    void storeWriteFailureFailsTheSetterAndKeepsTheState() {
        QTemporaryDir dir;
        // A plain file stands where the store's path needs a folder, so writing blocker/prefs.json
        // must fail on any platform, whatever the user's rights.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ManualClock clock;
        FakeVpnEngine engine{clock};
        // Loading from the impossible path still gives a usable store; the failure appears only
        // with the first write.
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("blocker/prefs.json")));
        KillSwitch killSwitch(*prefs, engine);
        SettingsNotifier n(*prefs, killSwitch, engine);
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, runTask(n.setBlockAds(true)));
        // The state moved before the write and is not rolled back, so the screen shows the choice
        // even though it will not survive a restart.
        QVERIFY(n.state().blockAds);
        QVERIFY(engine.invocations.isEmpty()); // nothing reaches the engine after a failed write
        // The kill switch follows the same rule here: a failed write throws, but it is no refusal
        // and does not turn the switch back.
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, runTask(n.setKillSwitch(true)));
        QVERIFY(n.state().killSwitch);
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, runTask(n.setProtocol(QStringLiteral("CDN"))));
        QCOMPARE(n.state().protocol, QStringLiteral("CDN"));
        SettingsModeNotifier mode(*prefs);
        // The mode notifier has the same order, state before store, so it too ends in the new
        // position after the error.
        QVERIFY_THROWS_EXCEPTION(PreferenceWriteError, runTask(mode.toggle()));
        QVERIFY(mode.advanced());
    }

    void twoQuickSettersBothSurvive() {
        Fixture f;
        // Keeps the first call open while the second setter runs, the case in which a setter
        // working from an old copy of the record would undo the other's field.
        f.engine.settingDelay = 50ms;
        SettingsNotifier &n = f.start();
        auto ads = n.setBlockAds(true);
        auto dns = n.setDnsServer(QStringLiteral("9.9.9.9"));
        // Both values show before the clock has moved, so the state does not wait for the engine's
        // answers.
        QVERIFY(n.state().blockAds);
        QCOMPARE(n.state().dnsServer, QStringLiteral("9.9.9.9"));
        f.drive(std::move(ads));
        f.drive(std::move(dns));
        QVERIFY(n.state().blockAds);
        QCOMPARE(n.state().dnsServer, QStringLiteral("9.9.9.9"));
        // Checks the file as well, because the second write must not drop the key written by the
        // first.
        const auto reloaded = PreferenceStore::load(f.prefs->path());
        QCOMPARE(reloaded->getBool(PrefKey::blockAds), true);
        QCOMPARE(reloaded->getString(PrefKey::dnsServer), QStringLiteral("9.9.9.9"));
    }

    // Another writer of a settings key (a screen, the connection notifier) shows here at once.
    void storeChangesFromElsewhereReachTheState() {
        Fixture f;
        SettingsNotifier &n = f.start();
        QSignalSpy spy(&n, &SettingsNotifier::changed);
        runTask(f.prefs->setString(PrefKey::selectedProtocol, QStringLiteral("Hysteria2")));
        QCOMPARE(n.state().protocol, QStringLiteral("Hysteria2"));
        // Removing the key returns the field to its fallback instead of keeping the last value
        // seen.
        runTask(f.prefs->remove(PrefKey::selectedProtocol));
        QCOMPARE(n.state().protocol, QStringLiteral("Auto"));
        runTask(f.prefs->setString(PrefKey::lastServerId, QStringLiteral("de1"))); // not a settings key
        // Two signals for three store changes: setting and removing the protocol count, while the
        // last server id is ignored.
        QCOMPARE(spy.count(), 2);
    }

    void toggleTwicePersistsFalse() {
        Fixture f;
        SettingsModeNotifier mode(*f.prefs);
        QSignalSpy spy(&mode, &SettingsModeNotifier::changed);
        runTask(mode.toggle());
        QVERIFY(mode.advanced());
        QCOMPARE(PreferenceStore::load(f.prefs->path())->getBool(PrefKey::settingsAdvancedMode), true);
        runTask(mode.toggle());
        QVERIFY(!mode.advanced());
        // Switching back stores false and does not remove the key, so an absent value would fail
        // this comparison.
        QCOMPARE(PreferenceStore::load(f.prefs->path())->getBool(PrefKey::settingsAdvancedMode), false);
        QCOMPARE(spy.count(), 2);
        // A new notifier over a freshly loaded store must start in the simple mode, which checks
        // reading as well as writing.
        QVERIFY(!SettingsModeNotifier(*PreferenceStore::load(f.prefs->path())).advanced());
    }
};

QTEST_GUILESS_MAIN(TestSettingsNotifier)
#include "tst_settings_notifier.moc"
