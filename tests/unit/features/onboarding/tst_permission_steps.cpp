/*
 * Runs the VPN and battery permission steps, mostly against a fake platform, and checks the stored
 * keys, the page navigated to and the busy flags. PermissionStepsNotifier asks the platform,
 * records the outcome through OnboardingNotifier in a real PreferenceStore and then calls the
 * navigation callback, which here adds to a list. A step is opened before its buttons are used,
 * and the work behind them finishes in the event loop, so tests call settle() before checking.
 * Held answers wait on a manual clock, which lets a test act while a request is under way.
 */
#include "core/async/manual_clock.h"
#include "core/channel/vpn_service.h"
#include "data/services/preference_store.h"
#include "features/onboarding/providers/onboarding_notifier.h"
#include "features/onboarding/providers/permission_platform.h"
#include "features/onboarding/providers/permission_steps_notifier.h"
#include "support/fake_engine_messenger.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// The system side of the two steps: answers at once unless the test holds the VPN answer back,
// and fails by throwing when told to.
class FakePermissionPlatform : public PermissionPlatform {
public:
    enum class Answer { Grant, Refuse, Fail };
    Answer vpnAnswer = Answer::Grant;
    bool holdVpnAnswer = false;
    bool batteryFails = false;
    bool holdBattery = false;
    bool exempt = true;
    int vpnAsks = 0;
    int batteryRequests = 0;
    // A held answer comes when the test moves this clock on by a second.
    ManualClock clock;

    QCoro::Task<bool> prepareVpn() override {
        // Counted before any waiting, so a test sees the request even while its answer is held
        // back.
        ++vpnAsks;
        if (holdVpnAnswer)
            co_await clock.sleepFor(std::chrono::seconds(1));
        // Read after the wait, so a held request gives the answer that is set when the clock moves
        // on, not the one set when it was asked.
        if (vpnAnswer == Answer::Fail)
            throw std::runtime_error("no VPN service");
        co_return vpnAnswer == Answer::Grant;
    }
    QCoro::Task<> requestBatteryExemption() override {
        ++batteryRequests;
        if (holdBattery)
            co_await clock.sleepFor(std::chrono::seconds(1));
        if (batteryFails)
            throw std::runtime_error("no battery service");
        co_return;
    }
    bool isIgnoringBatteryOptimizations() override { return exempt; }
};

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<OnboardingNotifier> onboarding;
    FakePermissionPlatform platform;
    QStringList navigations;
    // Declared last so that it is destroyed first: it is built on platform, onboarding and a
    // callback that writes to navigations, and onboarding is built on prefs.
    std::unique_ptr<PermissionStepsNotifier> steps;

    explicit Fixture(bool storeWritable = true) {
        QString path = dir.filePath(QStringLiteral("prefs.json"));
        // A regular file where the parent folder would be makes saves fail, which the test of the
        // failed skip road needs.
        if (!storeWritable) {
            QFile blocker(dir.filePath(QStringLiteral("blocker")));
            blocker.open(QIODevice::WriteOnly);
            path = dir.filePath(QStringLiteral("blocker/prefs.json"));
        }
        prefs = PreferenceStore::load(path);
        onboarding = std::make_unique<OnboardingNotifier>(*prefs);
        steps = std::make_unique<PermissionStepsNotifier>(platform, *onboarding,
                                                          [this](const QString &to) { navigations << to; });
    }
    // An empty optional means that no such value is stored, which the tests keep apart from a
    // stored false.
    std::optional<bool> stored(const char *key) const { return prefs->getBool(QLatin1String(key)); }
    // Lets the event loop run the steps' spawned work to its end.
    void settle() { QTest::qWait(0); }
};

const QString kBattery = QStringLiteral("/onboarding/battery-permission");
const QString kAutoConnect = QStringLiteral("/onboarding/auto-connect");

} // namespace

class TestPermissionSteps : public QObject {
    Q_OBJECT
private slots:
    void vpnStepRecordsTheAnswerAndOpensTheBatteryStep_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<std::optional<bool>>("permission");
        QTest::addColumn<std::optional<bool>>("skipped");
        QTest::addColumn<bool>("hasPermission");
        QTest::newRow("granted") << int(FakePermissionPlatform::Answer::Grant) << std::optional<bool>(true)
                                 << std::optional<bool>() << true;
        // A refusal writes two keys, permission false and skipped true. A platform failure writes
        // only the skip key, since there was no answer to record. Both still lead on to the
        // battery step, as a grant does.
        QTest::newRow("refused") << int(FakePermissionPlatform::Answer::Refuse) << std::optional<bool>(false)
                                 << std::optional<bool>(true) << false;
        QTest::newRow("platform fails: skip road")
            << int(FakePermissionPlatform::Answer::Fail) << std::optional<bool>() << std::optional<bool>(true)
            << false;
    }
    void vpnStepRecordsTheAnswerAndOpensTheBatteryStep() {
        QFETCH(int, answer);
        QFETCH(std::optional<bool>, permission);
        QFETCH(std::optional<bool>, skipped);
        QFETCH(bool, hasPermission);
        Fixture f;
        f.platform.vpnAnswer = FakePermissionPlatform::Answer(answer);
        f.steps->openVpnStep();
        f.steps->activateVpn();
        f.settle();
        QCOMPARE(f.stored("onboarding_vpn_permission"), permission);
        QCOMPARE(f.stored("vpn_permission_skipped"), skipped);
        QCOMPARE(f.onboarding->state().hasVpnPermission, hasPermission);
        QCOMPARE(f.navigations, QStringList{kBattery});
        QVERIFY(!f.steps->vpnBusy());
    }

    void laterWritesOnlyTheSkipKey() {
        Fixture f;
        runTask(f.prefs->setBool(QStringLiteral("onboarding_vpn_permission"), true));
        // The fixture's own notifier was made before the key was stored, so a second one is built
        // over the same store to start with the permission already granted. The new steps object
        // reports to the same navigations list.
        OnboardingNotifier onboarding(*f.prefs);
        PermissionStepsNotifier steps(f.platform, onboarding,
                                      [&f](const QString &to) { f.navigations << to; });
        const QStringList before = f.prefs->keys();
        steps.openVpnStep();
        steps.skipVpn();
        f.settle();
        // Exactly one key is added: putting the step off must not overwrite a permission recorded
        // earlier, neither in the store nor in the state.
        QCOMPARE(f.prefs->keys().size(), before.size() + 1);
        QCOMPARE(f.stored("vpn_permission_skipped"), std::optional<bool>(true));
        QVERIFY(onboarding.state().hasVpnPermission);
        QCOMPARE(f.platform.vpnAsks, 0);
        QCOMPARE(f.navigations, QStringList{kBattery});
    }

    void secondPressWhileBusyIsIgnored() {
        Fixture f;
        f.platform.holdVpnAnswer = true;
        f.steps->openVpnStep();
        f.steps->activateVpn();
        QVERIFY(f.steps->vpnBusy());
        f.steps->activateVpn();
        // The answer is still held here, so a count of one shows that the second press started no
        // request of its own. Only the clock below lets the first one finish.
        f.settle();
        QCOMPARE(f.platform.vpnAsks, 1);
        f.platform.clock.advance(std::chrono::seconds(1));
        f.settle();
        QCOMPARE(f.navigations, QStringList{kBattery});
        QCOMPARE(f.stored("onboarding_vpn_permission"), std::optional<bool>(true));
    }

    void leavingDuringTheRequestRecordsNothingAndGoesNowhere() {
        Fixture f;
        f.platform.holdVpnAnswer = true;
        f.steps->openVpnStep();
        f.steps->activateVpn();
        // The request is already under way when the step closes. Its answer arrives a second later
        // and must be dropped, since navigating then would pull the person away from wherever they
        // have gone.
        f.steps->closeVpnStep();
        f.platform.clock.advance(std::chrono::seconds(1));
        f.settle();
        QVERIFY(f.prefs->keys().isEmpty());
        QVERIFY(f.navigations.isEmpty());
        // A fresh visit starts idle, whatever the earlier one left behind.
        f.steps->openVpnStep();
        QVERIFY(!f.steps->vpnBusy());
    }

    void failedSkipRoadEndsWithoutNavigationAndFreesTheButton() {
        // Both roads fail: the platform throws, and the skip key cannot be saved either. The busy
        // flag must still be cleared, or the button would go on ignoring presses.
        Fixture f(false);
        f.platform.vpnAnswer = FakePermissionPlatform::Answer::Fail;
        f.steps->openVpnStep();
        f.steps->activateVpn();
        f.settle();
        QVERIFY(f.navigations.isEmpty());
        QVERIFY(!f.steps->vpnBusy());
    }

    void openingTheBatteryStepPassesOnAtOnceRecordingNothing() {
        Fixture f;
        f.steps->openBatteryStep();
        // Checked before settle() because the step moves on inside openBatteryStep() itself,
        // without waiting for the event loop.
        QCOMPARE(f.navigations, QStringList{kAutoConnect});
        f.settle();
        QVERIFY(f.prefs->keys().isEmpty());
        QCOMPARE(f.platform.batteryRequests, 0);
    }

    void keepActiveRecordsTheExemptionOrTakesTheSkipRoad_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("exempt");
        QTest::addColumn<std::optional<bool>>("exclusion");
        QTest::addColumn<std::optional<bool>>("skipped");
        QTest::newRow("exempt") << false << true << std::optional<bool>(true) << std::optional<bool>();
        // Unlike a refused VPN request, a missing exemption is stored as false without the skip
        // key. Here only a request that throws takes the skip road.
        QTest::newRow("not exempt") << false << false << std::optional<bool>(false) << std::optional<bool>();
        QTest::newRow("request fails") << true << true << std::optional<bool>() << std::optional<bool>(true);
    }
    void keepActiveRecordsTheExemptionOrTakesTheSkipRoad() {
        QFETCH(bool, fails);
        QFETCH(bool, exempt);
        QFETCH(std::optional<bool>, exclusion);
        QFETCH(std::optional<bool>, skipped);
        Fixture f;
        f.platform.batteryFails = fails;
        f.platform.exempt = exempt;
        f.steps->openBatteryStep();
        // Opening the step has already navigated to auto-connect. Clearing the list makes the last
        // check count only what the button caused.
        f.navigations.clear();
        f.platform.holdBattery = true;
        f.steps->keepBatteryActive();
        QVERIFY(f.steps->batteryBusy());
        f.steps->keepBatteryActive(); // ignored while busy
        f.platform.clock.advance(std::chrono::seconds(1));
        f.settle();
        QCOMPARE(f.platform.batteryRequests, 1);
        QCOMPARE(f.stored("onboarding_battery_exclusion"), exclusion);
        QCOMPARE(f.stored("battery_exclusion_skipped"), skipped);
        QCOMPARE(f.navigations, QStringList{kAutoConnect});
    }

    void omitWritesOnlyTheSkipKey() {
        Fixture f;
        f.steps->openBatteryStep();
        f.navigations.clear();
        f.steps->skipBattery();
        f.settle();
        QCOMPARE(f.prefs->keys(), QStringList{QStringLiteral("battery_exclusion_skipped")});
        QCOMPARE(f.navigations, QStringList{kAutoConnect});
    }

    void desktopPlatformGrantsWithoutAskingAndMarksTheBatteryPrompt() {
        QTemporaryDir dir;
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        FakeEngineMessenger engine;
        VpnService vpn(engine);
        DesktopPermissionPlatform platform(vpn, *prefs);
        QVERIFY(runTask(platform.prepareVpn()));
        QVERIFY(engine.calls.isEmpty()); // nothing to ask on this desktop
        runTask(platform.requestBatteryExemption());
        // On the desktop the request leaves this mark in the store, and the exemption check still
        // answers yes, so the battery step can go on.
        QCOMPARE(prefs->getBool(QStringLiteral("battery_optimization_prompted")), std::optional<bool>(true));
        QVERIFY(platform.isIgnoringBatteryOptimizations());
    }
};

QTEST_GUILESS_MAIN(TestPermissionSteps)
#include "tst_permission_steps.moc"
