// The swipe detector's drag rules (offset, tick, fling by release velocity) and the one-time
// gesture hint's stored flag.

#include "data/services/preference_store.h"
#include "data/services/prefs.h"
#include "features/home/utils/gesture_hint.h"
#include "features/home/utils/swipe_tracker.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Drags are fed in as a distance and a time in milliseconds, so no pointer events or real waiting
// are involved. A negative distance or velocity points up.
class TestSwipeGestures : public QObject {
    Q_OBJECT
private slots:
    void flingIsDecidedByVelocityAlone_data() {
        QTest::addColumn<double>("velocity");
        QTest::addColumn<int>("fling"); // -1 up, 0 none, 1 down
        // The limit of 300 px/s is exclusive in both directions, as the two 300.1 rows confirm.
        QTest::newRow("-300 is not enough") << -300.0 << 0;
        QTest::newRow("+300 is not enough") << 300.0 << 0;
        QTest::newRow("-300.1 flings up") << -300.1 << -1;
        QTest::newRow("+300.1 flings down") << 300.1 << 1;
        QTest::newRow("no velocity") << 0.0 << 0;
        // NaN is neither above 300 nor below -300, so it must end like a release without speed.
        QTest::newRow("not a number") << std::nan("") << 0;
    }
    void flingIsDecidedByVelocityAlone() {
        QFETCH(double, velocity);
        QFETCH(int, fling);
        SwipeTracker tracker;
        QSignalSpy up(&tracker, &SwipeTracker::swipeUp);
        QSignalSpy down(&tracker, &SwipeTracker::swipeDown);
        // A small upward drag goes first, so there is an offset for the release to clear. In the
        // +300.1 row the fling still goes down: the direction dragged has no say.
        tracker.move(-5, 0);
        tracker.releaseWithVelocity(velocity);
        QCOMPARE(up.count(), fling == -1 ? 1 : 0);
        QCOMPARE(down.count(), fling == 1 ? 1 : 0);
        QCOMPARE(tracker.offset(), 0.0);
    }

    // Velocity is measured from the moves: a long slow drag does nothing, a short quick one acts.
    void velocityComesFromTheLastMoves_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("pxPerStep");
        QTest::addColumn<double>("msPerStep");
        QTest::addColumn<double>("pauseBeforeRelease");
        QTest::addColumn<int>("fling");
        QTest::newRow("slow long drag up") << 60 << -5.0 << 20.0 << 0.0 << 0;    // 250 px/s over 300 px
        QTest::newRow("short quick flick up") << 4 << -8.0 << 10.0 << 0.0 << -1; // 800 px/s over 32 px
        QTest::newRow("quick flick down") << 4 << 8.0 << 10.0 << 0.0 << 1;
        // The moves are as quick as in the flick above, but 150 ms pass without one before the
        // finger lifts. The release time has to count, not only the spacing of the moves.
        QTest::newRow("quick, then held still") << 4 << -8.0 << 10.0 << 150.0 << 0;
    }
    void velocityComesFromTheLastMoves() {
        QFETCH(int, steps);
        QFETCH(double, pxPerStep);
        QFETCH(double, msPerStep);
        QFETCH(double, pauseBeforeRelease);
        QFETCH(int, fling);
        SwipeTracker tracker;
        QSignalSpy up(&tracker, &SwipeTracker::swipeUp);
        QSignalSpy down(&tracker, &SwipeTracker::swipeDown);
        double t = 1000;
        // A move of zero opens the drag, giving the first real step an earlier time to be measured
        // against.
        tracker.move(0, t);
        for (int i = 0; i < steps; ++i) {
            t += msPerStep;
            tracker.move(pxPerStep, t);
        }
        tracker.release(t + pauseBeforeRelease);
        QCOMPARE(up.count(), fling == -1 ? 1 : 0);
        QCOMPARE(down.count(), fling == 1 ? 1 : 0);
    }

    void offsetClampsAndTicksOncePerDrag() {
        SwipeTracker tracker;
        QSignalSpy ticks(&tracker, &SwipeTracker::tick);
        tracker.move(10, 0);
        // 10 + 7.9 = 17.9 stays just short of the tick; the next 0.1 brings the offset to 18,
        // where it fires.
        tracker.move(7.9, 10);
        QCOMPARE(ticks.count(), 0);
        tracker.move(0.1, 20);
        QCOMPARE(ticks.count(), 1);
        tracker.move(30, 30);
        QCOMPARE(tracker.offset(), 20.0);
        // The offset adds up from the clamped value: 20 - 45 = -25, held at -20. Counting from the
        // raw sum of 48 would have left it at 3.
        tracker.move(-45, 40);
        QCOMPARE(tracker.offset(), -20.0);
        QCOMPARE(ticks.count(), 1); // both ways in one drag: one tick
        // Cancelling clears the offset and also re-arms the tick, as the release further down
        // does. Without that the next drag would stay silent.
        tracker.cancel();
        QCOMPARE(tracker.offset(), 0.0);
        tracker.move(-18, 100); // a new drag ticks again
        QCOMPARE(ticks.count(), 2);
        tracker.releaseWithVelocity(0);
        QCOMPARE(tracker.offset(), 0.0);
        tracker.move(18, 200);
        QCOMPARE(ticks.count(), 3);
    }

    void hintShowsUntilMarked() {
        QTemporaryDir dir;
        // The directory is new and empty, so the store starts without a file and the hint counts
        // as not shown.
        auto prefs = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        GestureHint hint(*prefs);
        QVERIFY(!hint.shown());
        QSignalSpy changed(&hint, &GestureHint::shownChanged);
        runTask(hint.write());
        QVERIFY(hint.shown());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(prefs->getBool(QString::fromLatin1(Prefs::gestureHintShown.key)), std::optional<bool>(true));
        // The flag is read past the hint, from the store itself, to show that the write reached
        // the shared key.
        runTask(hint.write());
        // Writing a flag that is already set announces nothing.
        QCOMPARE(changed.count(), 1);

        // A later run reads it back.
        auto again = PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
        // The first store is still alive here, so the value must have been in the file by the end
        // of the write, not saved on destruction.
        QVERIFY(GestureHint(*again).shown());
    }
};

QTEST_MAIN(TestSwipeGestures)
#include "tst_swipe_gestures.moc"
