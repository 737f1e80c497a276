// The connection story's steps against time and the connection state, its skip and its end.

#include "core/async/manual_clock.h"
#include "features/home/utils/narrative_script.h"
#include "support/recording_haptics.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using State = VpnConnectionState;

namespace {
// Member order matters: the script is built from the clock and the haptics, and the spy watches
// the script, so each is declared after what it uses and destroyed before it.
struct Fixture {
    ManualClock clock;
    RecordingHaptics haptics;
    NarrativeScript script{clock, haptics};
    QList<std::pair<qint64, int>> steps; // (time, step) as each step began
    QSignalSpy completed{&script, &NarrativeScript::complete};

    Fixture() {
        QObject::connect(&script, &NarrativeScript::stepChanged, [this] {
            // A signal that arrives while the script waits, or that repeats the last recorded
            // step, is dropped. The list therefore holds one entry per step, with the time it
            // really began.
            if (!script.waiting() && (steps.isEmpty() || steps.last().second != script.currentStep()))
                steps.append({clock.now().count(), script.currentStep()});
        });
    }
    // Takes a time since the clock's start, not a duration, and advances by the difference:
    // at(2000) followed by at(6000) moves 4000 ms. Calls must go forward in time.
    void at(qint64 ms) { clock.advance(std::chrono::milliseconds(ms) - clock.now()); }
};
} // namespace

class TestNarrativeScript : public QObject {
    Q_OBJECT
private slots:
    // The steps begin at 0, 1500, 3300 and 4500 ms. Connected arrives at 2000, before the last
    // step is due, so nothing waits. The last step ends at 6000, and complete follows 400 ms later
    // and must not repeat.
    void stepsRunToTheEndWhenTheTunnelIsUpInTime() {
        Fixture f;
        f.script.setConnectionState(int(State::Connecting));
        f.script.start();
        f.at(2000);
        f.script.setConnectionState(int(State::Connected));
        f.at(6000);
        QCOMPARE(f.steps, (QList<std::pair<qint64, int>>{{0, 0}, {1500, 1}, {3300, 2}, {4500, 3}}));
        QCOMPARE(f.script.stepText(), QStringLiteral("Protegido!"));
        // Comparing the whole list also proves that the earlier steps played nothing.
        QCOMPARE(f.haptics.played, QList<Haptics::Kind>{Haptics::Medium});
        QVERIFY(f.script.finished());
        QCOMPARE(f.completed.count(), 0);
        f.at(6399);
        QCOMPARE(f.completed.count(), 0);
        f.at(6400);
        QCOMPARE(f.completed.count(), 1);
        f.at(20000);
        QCOMPARE(f.completed.count(), 1);
    }

    // Never "Protegido!" (nor its haptic) while the tunnel is still being made.
    void theLastStepWaitsForConnected() {
        Fixture f;
        f.script.setConnectionState(int(State::Connecting));
        f.script.start();
        f.at(10000);
        // The last step was due at 4500, but without Connected the script stays on step 2 and
        // reports that it is waiting, however long that takes.
        QCOMPARE(f.script.currentStep(), 2);
        QVERIFY(f.script.waiting());
        QVERIFY(f.haptics.played.isEmpty());
        QVERIFY(!f.script.finished());
        QCOMPARE(f.completed.count(), 0);

        f.script.setConnectionState(int(State::Connected));
        // The waiting step begins at once when the state changes, without another advance of the
        // clock.
        QCOMPARE(f.script.currentStep(), 3);
        QCOMPARE(f.haptics.played, QList<Haptics::Kind>{Haptics::Medium});
        // The last step keeps its full 1500 ms from its late start: 10000 + 1500 = 11500, and
        // complete comes 400 ms later at 11900.
        f.at(11500);
        QVERIFY(f.script.finished());
        f.at(11900);
        QCOMPARE(f.completed.count(), 1);
    }

    void anErrorNeverReachesTheLastStep() {
        Fixture f;
        f.script.setConnectionState(int(State::Connecting));
        f.script.start();
        f.at(4000);
        // The error arrives during step 2, before the last step is due, and must hold the script
        // there just as Connecting does.
        f.script.setConnectionState(int(State::Error));
        f.at(30000);
        QCOMPARE(f.script.currentStep(), 2);
        QVERIFY(f.haptics.played.isEmpty());
    }

    // The first skip at 1000 finishes the script, so complete is due at 1400. The skips after it
    // must neither play another tick nor push that time back.
    void skipFinishesOnceWithOneLightTick() {
        Fixture f;
        f.script.start();
        f.at(1000);
        f.script.skip();
        f.script.skip();
        QVERIFY(f.script.finished());
        f.at(1300);
        f.script.skip();
        QCOMPARE(f.haptics.played, QList<Haptics::Kind>{Haptics::Light});
        f.at(1400);
        QCOMPARE(f.completed.count(), 1);
        f.at(9000);
        QCOMPARE(f.completed.count(), 1);
        QCOMPARE(f.script.currentStep(), 0); // no step after the skip
    }

    // The inner scope destroys the script at 2100 ms while its completion is still due at 2400.
    // The clock and the counter live outside it, so a late callback would be noticed.
    void removedBeforeTheEndNeverCompletes() {
        ManualClock clock;
        RecordingHaptics haptics;
        int completed = 0;
        {
            NarrativeScript script(clock, haptics);
            QObject::connect(&script, &NarrativeScript::complete, [&] { ++completed; });
            script.start();
            clock.advance(2000ms);
            script.skip(); // finishing, then the host takes it away mid-fade
            clock.advance(100ms);
        }
        clock.advance(10s);
        QCOMPARE(completed, 0);
        // A callback left in the clock could run into the destroyed script, so destruction must
        // also withdraw it.
        QCOMPARE(clock.pendingCount(), 0);
    }

    // The state is Connected from the start, so the last step begins at exactly 4500 without
    // waiting. Dots before the current step read "passed" and those after it "later".
    void progressDots_data() {
        QTest::addColumn<int>("until");
        QTest::addColumn<QStringList>("dots");
        QTest::newRow("first step") << 0 << QStringList{"current", "later", "later", "later"};
        QTest::newRow("third step") << 3300 << QStringList{"passed", "passed", "current", "later"};
        QTest::newRow("last step") << 4500 << QStringList{"passed", "passed", "passed", "current"};
    }
    void progressDots() {
        QFETCH(int, until);
        QFETCH(QStringList, dots);
        Fixture f;
        f.script.setConnectionState(int(State::Connected));
        f.script.start();
        f.at(until);
        QStringList seen;
        for (int i = 0; i < 4; ++i)
            seen << f.script.dotState(i);
        QCOMPARE(seen, dots);
    }
};

QTEST_GUILESS_MAIN(TestNarrativeScript)
#include "tst_narrative_script.moc"
