/*
 * Checks which stored flags make OnboardingNotifier show onboarding, how its setters, skips and
 * completion reach the store, and how DefaultSettings::applyIfNeeded fills in missing settings.
 * Tests put keys into a PreferenceStore, run the code and read that store, or a second one loaded
 * from the same file to prove that the values were saved. runTask drives the coroutines to their
 * end and hands back whether the writes succeeded. The temporary folder is shared by the whole
 * class, so the store file is deleted after each test.
 */
#include "data/services/preference_store.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "features/settings/utils/default_settings.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestOnboardingAndDefaults : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("prefs.json")); }
    std::unique_ptr<PreferenceStore> store() { return PreferenceStore::load(storePath()); }

    // Holds the defaults in the order they are written: the order test compares against this list.
    // The guard key defaults_applied is left out because it is written after these sixteen.
    static const QStringList &defaultKeys() {
        static const QStringList keys = {"kill_switch",
                                         "auto_connect",
                                         "start_on_boot",
                                         "selected_protocol",
                                         "dns_server",
                                         "notifications",
                                         "notif_insecure_wifi",
                                         "notif_traffic_alerts",
                                         "notif_server_maintenance",
                                         "notif_app_updates",
                                         "ip_rotation",
                                         "auto_reconnect",
                                         "show_speed_graph",
                                         "block_ads",
                                         "block_trackers",
                                         "block_malware"};
        return keys;
    }

private slots:
    // Qt Test runs this after each test function and each data row, so no row starts with the keys
    // of the one before. When the file is not there, remove() just returns false.
    void cleanup() { QFile::remove(storePath()); }

    void onboardingLoad_data() {
        QTest::addColumn<int>("postDone");   // -1 absent, 0 false, 1 true
        QTest::addColumn<int>("firstLogin"); // -1 absent
        QTest::addColumn<bool>("shouldShow");
        // In these rows onboarding shows unless post-login is stored as true or first login as
        // false. An empty store meets neither condition and shows it, while a lone first login of
        // false is enough to hide it.
        QTest::newRow("empty store") << -1 << -1 << true;
        QTest::newRow("first login false") << -1 << 0 << false;
        QTest::newRow("done, first login absent") << 1 << -1 << false;
        QTest::newRow("done, first login true") << 1 << 1 << false;
        QTest::newRow("not done, first login true") << 0 << 1 << true;
    }
    void onboardingLoad() {
        QFETCH(int, postDone);
        QFETCH(int, firstLogin);
        QFETCH(bool, shouldShow);
        auto prefs = store();
        // Minus one leaves the key unwritten, so an absent value is tested apart from a stored
        // false.
        if (postDone >= 0)
            runTask(prefs->setBool(QStringLiteral("onboarding_post_login_done"), postDone == 1));
        if (firstLogin >= 0)
            runTask(prefs->setBool(QStringLiteral("onboarding_is_first_login"), firstLogin == 1));
        OnboardingNotifier notifier(*prefs);
        QCOMPARE(notifier.shouldShowOnboarding(), shouldShow);
        QVERIFY(!notifier.state().hasVpnPermission);
        QVERIFY(!notifier.state().hasBatteryExclusion);
    }

    void repeatedTooltipsCollapseInFirstSeenOrder() {
        auto prefs = store();
        runTask(prefs->setStringList(QStringLiteral("onboarding_shown_tooltips"),
                                     {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"),
                                      QStringLiteral("c"), QStringLiteral("a")}));
        OnboardingNotifier notifier(*prefs);
        // b, a, b, c, a becomes b, a, c: the first sighting fixes the place, so sorting the list
        // would break this.
        QCOMPARE(notifier.state().shownTooltips, (QStringList{"b", "a", "c"}));
    }

    void setterChangesStateEvenWhenTheWriteFails() {
        // A store whose file lies under a regular file can never be saved.
        QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto prefs = PreferenceStore::load(m_dir.filePath(QStringLiteral("blocker/prefs.json")));
        OnboardingNotifier notifier(*prefs);
        QSignalSpy spy(&notifier, &OnboardingNotifier::changed);
        // The result reports the failed save, while the state and its one changed signal still
        // follow the call. A caller has to look at the result to learn that the value was not
        // saved.
        QVERIFY(!runTask(notifier.setVpnPermission(true)));
        QVERIFY(notifier.state().hasVpnPermission);
        QCOMPARE(spy.count(), 1);
    }

    void skipsWriteWithoutNotifying() {
        auto prefs = store();
        OnboardingNotifier notifier(*prefs);
        QSignalSpy spy(&notifier, &OnboardingNotifier::changed);
        QVERIFY(runTask(notifier.skipVpnPermission()));
        QVERIFY(runTask(notifier.skipBatteryExclusion()));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(prefs->getBool(QStringLiteral("vpn_permission_skipped")), true);
        QCOMPARE(prefs->getBool(QStringLiteral("battery_exclusion_skipped")), true);
    }

    void completeOnboardingWritesBothKeys() {
        {
            // The inner scope destroys the first notifier and store, so the checks after it rest
            // on the file and not on values still in memory.
            auto prefs = store();
            OnboardingNotifier notifier(*prefs);
            QVERIFY(runTask(notifier.completeOnboarding()));
            QVERIFY(!notifier.shouldShowOnboarding());
        }
        auto prefs = store();
        QCOMPARE(prefs->getBool(QStringLiteral("onboarding_post_login_done")), true);
        QCOMPARE(prefs->getBool(QStringLiteral("onboarding_is_first_login")), false);
        QVERIFY(!OnboardingNotifier(*prefs).shouldShowOnboarding());
    }

    void defaultsOnAFreshStore() {
        auto prefs = store();
        QVERIFY(runTask(DefaultSettings::applyIfNeeded(*prefs)));
        auto reloaded = store();
        QCOMPARE(reloaded->getBool(QStringLiteral("kill_switch")), true);
        QCOMPARE(reloaded->getBool(QStringLiteral("start_on_boot")), false);
        QCOMPARE(reloaded->getString(QStringLiteral("selected_protocol")), QStringLiteral("Auto"));
        QCOMPARE(reloaded->getString(QStringLiteral("dns_server")), QStringLiteral("1.1.1.1"));
        QCOMPARE(reloaded->getBool(QStringLiteral("auto_reconnect")), true);
        QCOMPARE(reloaded->getBool(QStringLiteral("block_malware")), false);
        QCOMPARE(reloaded->getBool(QStringLiteral("defaults_applied")), true);
        // Sixteen defaults and the guard make 17, so an extra or missing key shows up here even
        // though only some values are compared above.
        QCOMPARE(reloaded->keys().size(), 17);
    }

    void defaultsWriteInOrderAndOnlyAbsentKeys() {
        auto prefs = store();
        runTask(prefs->setBool(QStringLiteral("kill_switch"), false));
        runTask(prefs->setInt(QStringLiteral("dns_server"), 53)); // another kind stays
        QStringList order;
        connect(prefs.get(), &PreferenceStore::valueChanged, this,
                [&order](const QString &key) { order << key; });
        QVERIFY(runTask(DefaultSettings::applyIfNeeded(*prefs)));
        // Sixteen keys less the two already stored, plus the guard, leave 15 signals. The guard
        // has to come last, since a pass that stopped early would otherwise count as finished.
        QStringList expected = defaultKeys();
        expected.removeAll(QStringLiteral("kill_switch"));
        expected.removeAll(QStringLiteral("dns_server"));
        expected << QStringLiteral("defaults_applied");
        QCOMPARE(order, expected);
        QCOMPARE(prefs->getBool(QStringLiteral("kill_switch")), false);
        QCOMPARE(prefs->getInt(QStringLiteral("dns_server")), 53);
    }

    void defaultsAppliedLeavesTheStoreUntouched() {
        auto prefs = store();
        runTask(prefs->setBool(QStringLiteral("defaults_applied"), true));
        QSignalSpy spy(prefs.get(), &PreferenceStore::valueChanged);
        QVERIFY(runTask(DefaultSettings::applyIfNeeded(*prefs)));
        // With the guard set, the pass succeeds without a single write although the sixteen
        // defaults are absent.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(prefs->keys(), QStringList{QStringLiteral("defaults_applied")});
    }

    void writeFailingAtStepFourKeepsTheFirstThreeAndARerunFillsTheRest() {
        const QString path = storePath();
        QByteArray savedAfterThree;
        {
            auto prefs = store();
            // After the third key is saved, the file's place is taken by a folder: every later
            // save fails (even for root), as a full or broken disk would make it.
            connect(prefs.get(), &PreferenceStore::valueChanged, this, [&](const QString &key) {
                // The slot runs directly inside the signal, in the middle of the pass, so the
                // folder is in place before the fourth key is saved. The bytes are read before the
                // file is removed because they are put back later.
                if (key != QLatin1String("start_on_boot"))
                    return;
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                savedAfterThree = file.readAll();
                file.close();
                QVERIFY(QFile::remove(path));
                QVERIFY(QDir().mkdir(path));
            });
            QVERIFY(!runTask(DefaultSettings::applyIfNeeded(*prefs)));
            QVERIFY(!prefs->containsKey(QStringLiteral("defaults_applied")));
        }
        // rmdir() removes the folder only because it is empty. Writing the kept bytes back gives
        // the next store the file as it stood after three defaults, as if the disk had recovered.
        QVERIFY(QDir().rmdir(path));
        QFile restore(path);
        QVERIFY(restore.open(QIODevice::WriteOnly));
        restore.write(savedAfterThree);
        restore.close();

        auto reloaded = store();
        // The names come back in alphabetical order, so auto_connect precedes kill_switch although
        // it was written second.
        QCOMPARE(reloaded->keys(), (QStringList{"auto_connect", "kill_switch", "start_on_boot"}));
        QVERIFY(runTask(DefaultSettings::applyIfNeeded(*reloaded)));
        QCOMPARE(reloaded->keys().size(), 17);
        QCOMPARE(reloaded->getBool(QStringLiteral("defaults_applied")), true);
    }

    void failedWriteStopsThePassWithoutTheGuardAndARerunFillsTheRest() {
        QFile blocker(m_dir.filePath(QStringLiteral("blocker2")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto broken = PreferenceStore::load(m_dir.filePath(QStringLiteral("blocker2/prefs.json")));
        QVERIFY(!runTask(DefaultSettings::applyIfNeeded(*broken)));
        QVERIFY(!broken->containsKey(QStringLiteral("defaults_applied")));
        QVERIFY(!broken->containsKey(QStringLiteral("auto_connect"))); // stopped at the first key

        auto prefs = store();
        // One default is there beforehand, so the pass adds the other fifteen and the guard: 1 +
        // 15 + 1 = 17. The second pass finds the guard and leaves the count alone.
        runTask(prefs->setBool(QStringLiteral("kill_switch"), true));
        QVERIFY(runTask(DefaultSettings::applyIfNeeded(*prefs)));
        QCOMPARE(prefs->keys().size(), 17);
        QVERIFY(runTask(DefaultSettings::applyIfNeeded(*prefs))); // idempotent
        QCOMPARE(prefs->keys().size(), 17);
    }
};

QTEST_GUILESS_MAIN(TestOnboardingAndDefaults)
#include "tst_onboarding_and_defaults.moc"
