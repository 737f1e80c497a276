/*
 * Checks timers, timeouts, detached tasks and the object scope without real waiting: tasks sleep
 * on a ManualClock, and the test moves it by hand. A task runs up to its first sleep when it is
 * called, so the sleep is already registered when the clock advances. Results are then collected
 * through runTask, which rethrows a task's failure.
 */
#include "core/async/manual_clock.h"
#include "core/async/spawn.h"
#include "core/async/with_timeout.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "support/test_support.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> valueAfter(Clock &clock, Clock::ms delay, int value) {
    co_await clock.sleepFor(delay);
    co_return value;
}

QCoro::Task<int> failAfter(Clock &clock, Clock::ms delay) {
    co_await clock.sleepFor(delay);
    throw std::runtime_error("boom");
}

struct Counter {
    int value = 0;
    static inline int created = 0;
    static std::unique_ptr<Counter> provide(AppScope &) {
        ++created;
        return std::make_unique<Counter>();
    }
};

// Takes its Counter from the scope that builds it, which shows whether a dependency is shared or
// overridden.
struct NeedsCounter {
    Counter *counter;
    static std::unique_ptr<NeedsCounter> provide(AppScope &s) {
        return std::unique_ptr<NeedsCounter>(new NeedsCounter{&s.get<Counter>()});
    }
};

} // namespace

class TestAsyncCore : public QObject {
    Q_OBJECT
private slots:
    void manualClockRunsDueCallbacksInTimeOrder() {
        ManualClock clock;
        QList<int> fired;
        auto a = clock.schedule(300ms, [&] { fired << 3; });
        auto b = clock.schedule(100ms, [&] { fired << 1; });
        auto c = clock.schedule(200ms, [&] { fired << 2; });
        clock.advance(250ms);
        QCOMPARE(fired, (QList<int>{1, 2}));
        QCOMPARE(clock.now(), 250ms);
        // This callback already ran at 200 ms, so dropping its handle changes nothing; the next
        // handle still has a pending callback at 300 ms.
        c.reset();
        a.reset(); // dropping the handle cancels
        clock.advance(1s);
        QCOMPARE(fired, (QList<int>{1, 2}));
    }

    void repeatingTimerFiresEachInterval() {
        ManualClock clock;
        int count = 0;
        auto t = clock.schedule(
            15s, [&] { ++count; }, true);
        clock.advance(61s);
        // Due at 15, 30, 45 and 60 s, so one advance past several intervals must fire once for
        // each.
        QCOMPARE(count, 4);
    }

    void withTimeoutReturnsValueErrorOrNothing() {
        ManualClock clock;
        auto fast = withTimeout(clock, valueAfter(clock, 2s, 7), 3s);
        clock.advance(2s);
        QVERIFY(fast.isReady());
        QCOMPARE(runTask(std::move(fast)), std::optional<int>(7));

        auto slow = withTimeout(clock, valueAfter(clock, 5s, 9), 3s);
        clock.advance(3s);
        QVERIFY(slow.isReady());
        QCOMPARE(runTask(std::move(slow)), std::optional<int>());
        // The clock stands at 5 s and the abandoned sleep ends at 7 s, so this advance resumes a
        // task whose result has already been given up.
        clock.advance(5s); // the loser finishes later without harm

        auto failing = withTimeout(clock, failAfter(clock, 1s), 3s);
        clock.advance(1s);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(std::move(failing)));
    }

    void spawnLogsAFailureNobodyAwaits() {
        ManualClock clock;
        DebugLog::instance().clear();
        spawn(failAfter(clock, 1s), QStringLiteral("VPN"));
        clock.advance(1s);
        const auto entries = DebugLog::instance().entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().tag, QStringLiteral("VPN"));
        QCOMPARE(entries.first().details, std::optional<QString>(QStringLiteral("boom")));
    }

    void scopeCreatesOnceAndHonoursOverrides() {
        // The count is static and outlives each scope, so it starts from zero here.
        Counter::created = 0;
        {
            AppScope scope;
            NeedsCounter &n = scope.get<NeedsCounter>();
            QCOMPARE(n.counter, &scope.get<Counter>());
            QCOMPARE(Counter::created, 1);
        }
        AppScope scope;
        Counter mine;
        scope.override<Counter>(&mine);
        QCOMPARE(scope.get<NeedsCounter>().counter, &mine);
        // Still 1 from the first scope: an overridden type is never built by its `provide`.
        QCOMPARE(Counter::created, 1);
    }
};

QTEST_GUILESS_MAIN(TestAsyncCore)
#include "tst_async_core.moc"
