/*
 * Checks callbacks queued for after the next frame on two schedulers. One is pumped by hand; the
 * other delivers when a real window draws or, failing that, when a timer on an injected clock runs
 * out. The fallback cases move time with clock.advance, so they need no real waiting.
 */
#include "core/async/manual_clock.h"
#include "core/async/manual_frame_scheduler.h"
#include "core/async/window_frame_scheduler.h"

#include <QQuickWindow>
#include <QTest>

using namespace std::chrono_literals;

class TestFrameScheduler : public QObject {
    Q_OBJECT
private slots:
    void manualFrameRunsOnlyWhatCameBeforeIt() {
        ManualFrameScheduler frames;
        QList<int> ran;
        frames.afterNextFrame(nullptr, [&] {
            ran << 1;
            // Queued while the first frame is being delivered, so it waits for the second pump.
            // Running it in the same pump would let a callback that requeues itself hold the frame
            // forever.
            frames.afterNextFrame(nullptr, [&] { ran << 2; });
        });
        frames.pumpFrame();
        QCOMPARE(ran, QList<int>{1});
        frames.pumpFrame();
        QCOMPARE(ran, (QList<int>{1, 2}));
    }

    void callbackIsDroppedWhenItsContextDies() {
        ManualFrameScheduler frames;
        bool ran = false;
        auto *context = new QObject;
        frames.afterNextFrame(context, [&] { ran = true; });
        delete context;
        frames.pumpFrame();
        QVERIFY(!ran);
    }

    // No window drawing (hidden to the tray): the fallback timer stands in for frames.
    void withoutFramesTheFallbackTimerDelivers() {
        ManualClock clock;
        WindowFrameScheduler frames(clock);
        int ran = 0;
        frames.afterNextFrame(nullptr, [&] { ++ran; });
        frames.afterNextFrame(nullptr, [&] { ++ran; });
        // Stopping at 249 ms and adding 1 ms pins the fallback to exactly 250 ms, and both waiting
        // callbacks arrive together.
        clock.advance(249ms);
        QCOMPARE(ran, 0);
        clock.advance(1ms);
        QCOMPARE(ran, 2);
        clock.advance(1s);
        QCOMPARE(ran, 2);
        // Delivery leaves the timer idle, so a later callback has to arm it again.
        frames.afterNextFrame(nullptr, [&] { ++ran; });
        clock.advance(250ms);
        QCOMPARE(ran, 3);
    }

    void aDrawnFrameDeliversBeforeTheFallback() {
        ManualClock clock; // never advanced: only a real frame can deliver
        WindowFrameScheduler frames(clock);
        QQuickWindow window;
        window.resize(64, 64);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool ran = false;
        frames.afterNextFrame(nullptr, [&] { ran = true; });
        window.update();
        QTRY_VERIFY_WITH_TIMEOUT(ran, 5000);
        QCOMPARE(clock.pendingCount(), 0); // the fallback was cancelled
    }
};

QTEST_MAIN(TestFrameScheduler)
#include "tst_frame_scheduler.moc"
