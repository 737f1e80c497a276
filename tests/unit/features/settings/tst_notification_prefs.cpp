// The four notification switches: on when absent, each setter changes the state at once and
// writes its own key, and the state follows the store.
#include "data/services/preference_store.h"
#include "data/services/storage_keys.h"
#include "features/settings/providers/notification_prefs_notifier.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Switch = NotificationPrefsNotifier::Switch;

namespace {
// Gives the getters a common form so the tests can loop over the switches. There is no default
// case, which lets compilers warn when a new Switch value is not handled here.
bool value(const NotificationPrefsNotifier &n, Switch which) {
    switch (which) {
    case Switch::InsecureWifi:
        return n.insecureWifi();
    case Switch::TrafficAlerts:
        return n.trafficAlerts();
    case Switch::ServerMaintenance:
        return n.serverMaintenance();
    case Switch::AppUpdates:
        return n.appUpdates();
    }
    // Reached just for a number outside the enum, which a cast from int could produce.
    return false;
}
} // namespace

class TestNotificationPrefs : public QObject {
    Q_OBJECT
private slots:
    void eachSwitchHasItsKey_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("key");
        QTest::newRow("insecure wifi") << int(Switch::InsecureWifi) << "notif_insecure_wifi";
        QTest::newRow("traffic alerts") << int(Switch::TrafficAlerts) << "notif_traffic_alerts";
        QTest::newRow("maintenance") << int(Switch::ServerMaintenance) << "notif_server_maintenance";
        QTest::newRow("app updates") << int(Switch::AppUpdates) << "notif_app_updates";
    }
    // Each row turns off one switch in a new store and then checks the other three, so two
    // switches sharing a key or a field would be noticed.
    void eachSwitchHasItsKey() {
        QFETCH(int, which);
        QFETCH(QString, key);
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        NotificationPrefsNotifier n(*prefs);
        for (const Switch s :
             {Switch::InsecureWifi, Switch::TrafficAlerts, Switch::ServerMaintenance, Switch::AppUpdates})
            QVERIFY(value(n, s)); // a fresh store: all on

        QSignalSpy changed(&n, &NotificationPrefsNotifier::changed);
        // The task is kept rather than run to its end, so the state can be checked while the write
        // may still be open. It is finished before the store is read.
        auto task = n.set(Switch(which), false);
        QVERIFY(!value(n, Switch(which))); // at once, before the write ends
        runTask(std::move(task));
        QCOMPARE(prefs->getBool(key), std::optional<bool>(false));
        // Comparing the whole key list also shows that reading a default does not write it to the
        // store.
        QCOMPARE(prefs->keys(), QStringList{key}); // no other key written
        for (const Switch s :
             {Switch::InsecureWifi, Switch::TrafficAlerts, Switch::ServerMaintenance, Switch::AppUpdates})
            QCOMPARE(value(n, s), s != Switch(which));

        // A later reader sees the stored value; a write from elsewhere shows at once.
        NotificationPrefsNotifier again(*prefs);
        // This notifier was built after the write and knows nothing of the first one's state, so
        // its value comes from the store.
        QVERIFY(!value(again, Switch(which)));
        // Writes past both notifiers. The first one must pick up the change by itself, with no
        // call to set().
        runTask(prefs->setBool(key, true));
        QVERIFY(value(n, Switch(which)));
    }

    // Both sets are started before either is waited for, so the writes could overlap. The end
    // state must be the second value, in the notifier and in the store. The store must hold an
    // explicit true, since a missing key would also read as on and hide a lost write.
    void twoQuickTogglesKeepTheLast() {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        NotificationPrefsNotifier n(*prefs);
        auto first = n.set(Switch::TrafficAlerts, false);
        auto second = n.set(Switch::TrafficAlerts, true);
        runTask(std::move(first));
        runTask(std::move(second));
        QVERIFY(n.trafficAlerts());
        QCOMPARE(prefs->getBool(PrefKey::notifTrafficAlerts), std::optional<bool>(true));
    }
};

QTEST_GUILESS_MAIN(TestNotificationPrefs)
#include "tst_notification_prefs.moc"
