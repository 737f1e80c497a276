// The kill-switch walk-through on the test's clock: its steps and times, one run at a time, the
// screen closing mid-way, and an end text that says what the engine has.
#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "features/settings/providers/kill_switch_demo.h"
#include "shared/services/kill_switch.h"
#include "support/fake_vpn_engine.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;
using Step = KillSwitchDemo::Step;

namespace {
struct Fixture {
    ManualClock clock;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeVpnEngine engine{clock};
    KillSwitch killSwitch{*prefs, engine};
    KillSwitchDemo demo{clock, killSwitch};
};
} // namespace

class TestKillSwitchDemo : public QObject {
    Q_OBJECT
private slots:
    void stepsFollowTheirTimes() {
        Fixture f;
        runTask(f.killSwitch.set(true));
        f.demo.start();
        QCOMPARE(f.demo.step(), Step::Disconnecting);
        QVERIFY(f.demo.running());
        const struct {
            std::chrono::milliseconds at;
            Step step;
        } marks[] = {{1199ms, Step::Disconnecting}, {1200ms, Step::Blocking},     {2699ms, Step::Blocking},
                     {2700ms, Step::Reconnecting},  {3899ms, Step::Reconnecting}, {3900ms, Step::Finished},
                     {7899ms, Step::Finished},      {7900ms, Step::Idle}};
        std::chrono::milliseconds now{0};
        for (const auto &mark : marks) {
            f.clock.advance(mark.at - now);
            now = mark.at;
            QCOMPARE(f.demo.step(), mark.step);
        }
        QVERIFY(!f.demo.running());
        QVERIFY(f.demo.protectedAtEnd());
        // It touched nothing: only the one kill-switch call made above reached the engine.
        QCOMPARE(f.engine.killSwitchCalls, QList<bool>{true});
        QVERIFY(f.engine.connectedProtocols.isEmpty());
        QCOMPARE(f.engine.disconnectCalls, 0);
    }

    void aSecondPressDuringARunStartsNothing() {
        Fixture f;
        f.demo.start();
        f.clock.advance(1000ms);
        f.demo.start();
        f.clock.advance(200ms);
        QCOMPARE(f.demo.step(), Step::Blocking); // still the first run's 1.2 s
        QCOMPARE(f.clock.pendingCount(), 1);
    }

    void closingMidRunStopsAndCancelsTheReturn() {
        Fixture f;
        f.demo.start();
        f.clock.advance(2000ms);
        f.demo.stop();
        QCOMPARE(f.demo.step(), Step::Idle);
        QVERIFY(!f.demo.running());
        QCOMPARE(f.clock.pendingCount(), 0);
        f.clock.advance(10s);
        QCOMPARE(f.demo.step(), Step::Idle);

        // Closed while the result shows: the 4 s return is cancelled too.
        f.demo.start();
        f.clock.advance(3900ms);
        QCOMPARE(f.demo.step(), Step::Finished);
        f.demo.stop();
        QCOMPARE(f.clock.pendingCount(), 0);
    }

    void theEndSaysWhetherTheEngineHasTheKillSwitch() {
        Fixture f;
        runTask(f.killSwitch.set(true));
        f.demo.start();
        f.clock.advance(2000ms);
        runTask(f.killSwitch.set(false)); // switched off during the run
        f.clock.advance(1900ms);
        QCOMPARE(f.demo.step(), Step::Finished);
        QVERIFY(!f.demo.protectedAtEnd());
    }
};

QTEST_GUILESS_MAIN(TestKillSwitchDemo)
#include "tst_kill_switch_demo.moc"
