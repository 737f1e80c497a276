/*
 * Drives a snackbar queue on a hand-moved clock, so durations and the gap between messages are
 * checked to the millisecond without real waiting. Each test declares its clock before its queue,
 * so the queue is destroyed before the clock it was given. Messages enter through show, time
 * passes only through advance, and results are read from the queue's state, its signals or the
 * effects of an action. The last test makes the same calls from JavaScript.
 */
#include "core/async/manual_clock.h"
#include "shared/services/snackbar_queue.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

// The window's one snackbar: one message at a time, in order, each for its own time.
class TestSnackbarQueue : public QObject {
    Q_OBJECT
private slots:
    void messagesShowOneAtATimeInOrderEachForItsDuration() {
        ManualClock clock;
        SnackbarQueue queue(clock, SnackbarTimings{250ms});
        QStringList shown;
        // Records what a viewer would see, with an empty text standing for no snackbar. A repeated
        // signal for the same state is dropped, so the list holds changes and not signal counts.
        connect(&queue, &SnackbarQueue::currentChanged, this, [&] {
            const QString now = queue.showing() ? queue.text() : QString();
            if (shown.isEmpty() || shown.last() != now)
                shown.append(now);
        });

        queue.show(Snackbar(QStringLiteral("one")).lasting(2000ms));
        queue.show(Snackbar(QStringLiteral("two")).lasting(3000ms));
        // No duration is given, so this message gets the default of 4000 ms, which the 3999 ms and
        // 1 ms steps below pin down.
        queue.show(Snackbar(QStringLiteral("three")));
        QCOMPARE(queue.text(), QStringLiteral("one"));
        // The shown message does not count as pending.
        QCOMPARE(queue.pending(), 2);

        clock.advance(1999ms);
        QCOMPARE(queue.text(), QStringLiteral("one"));
        clock.advance(1ms);
        QVERIFY(!queue.showing());
        clock.advance(250ms);
        QCOMPARE(queue.text(), QStringLiteral("two"));
        clock.advance(2999ms);
        QCOMPARE(queue.text(), QStringLiteral("two"));
        // One advance crosses the end of "two" and the whole gap. "Three" therefore starts at the
        // end of this step, and its own time counts from here.
        clock.advance(1ms + 250ms);
        QCOMPARE(queue.text(), QStringLiteral("three"));
        clock.advance(3999ms);
        QVERIFY(queue.showing());
        clock.advance(1ms);
        QVERIFY(!queue.showing());
        // Nothing stays scheduled after the last message, not even a gap, since no message waits
        // for it.
        QCOMPARE(clock.pendingCount(), 0);
        QCOMPARE(shown, (QStringList{"one", "", "two", "", "three", ""}));
    }

    void clearRemovesTheShownAndEveryQueuedMessage() {
        ManualClock clock;
        SnackbarQueue queue(clock);
        queue.show(Snackbar(QStringLiteral("a")));
        queue.show(Snackbar(QStringLiteral("b")));
        queue.clear();
        QVERIFY(!queue.showing());
        QCOMPARE(queue.pending(), 0);
        // Far longer than a duration and a gap together, so a timer that outlived the clearing
        // would show up here.
        clock.advance(60s);
        QVERIFY(!queue.showing());

        // A message after the clearing shows at once.
        queue.show(Snackbar(QStringLiteral("c")));
        QCOMPARE(queue.text(), QStringLiteral("c"));
    }

    void theActionClosesTheMessageThenRunsOnce() {
        ManualClock clock;
        SnackbarQueue queue(clock);
        int runs = 0;
        bool closedFirst = false;
        const int serial =
            queue.show(Snackbar(QStringLiteral("Deleted")).withAction(QStringLiteral("Undo"), [&] {
                ++runs;
                // Read inside the action itself: the message must already be gone when the
                // callback runs.
                closedFirst = !queue.showing();
            }));
        queue.show(Snackbar(QStringLiteral("next")));
        QSignalSpy triggered(&queue, &SnackbarQueue::actionTriggered);
        queue.triggerAction();
        queue.triggerAction(); // nothing shown any more
        QCOMPARE(runs, 1);
        QVERIFY(closedFirst);
        QCOMPARE(triggered.count(), 1);
        // The signal carries the serial that show returned, which ties the action to its message.
        QCOMPARE(triggered.first().first().toInt(), serial);
        // Closing by the action still leaves the usual gap before the next message, 250 ms by
        // default.
        clock.advance(250ms);
        QCOMPARE(queue.text(), QStringLiteral("next"));
        // A message without an action ignores the call.
        queue.triggerAction();
        QCOMPARE(queue.text(), QStringLiteral("next"));
    }

    void aHeldMessageWaitsAndThenGetsOnlyItsRemainingTime() {
        ManualClock clock;
        SnackbarQueue queue(clock);
        queue.show(Snackbar(QStringLiteral("held")).lasting(4000ms));
        clock.advance(3000ms);
        // 3000 of the 4000 ms are used up, so 1000 ms must remain after the hold, however long it
        // lasts.
        queue.hold(true);
        clock.advance(60s);
        QVERIFY(queue.showing());
        queue.hold(false);
        clock.advance(999ms);
        QVERIFY(queue.showing());
        clock.advance(1ms);
        QVERIFY(!queue.showing());
    }

    void qmlOptionsSetTimeActionColourAndIcon() {
        ManualClock clock;
        SnackbarQueue queue(clock);
        QJSEngine engine;
        engine.globalObject().setProperty(QStringLiteral("queue"), engine.newQObject(&queue));
        // An object wrapped by newQObject belongs to the script engine by default, and its garbage
        // collector could then delete this queue, which lives on the stack.
        QJSEngine::setObjectOwnership(&queue, QJSEngine::CppOwnership);
        const QJSValue result = engine.evaluate(QStringLiteral(R"(
            var undone = 0;
            queue.show("Ticket creado", { duration: 2000, background: "#00E676", icon: "check_circle",
                                          action: "Ver", onAction: function() { undone++ } });
            undone)"));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(queue.text(), QStringLiteral("Ticket creado"));
        QCOMPARE(queue.actionText(), QStringLiteral("Ver"));
        QCOMPARE(queue.background(), QColor(QStringLiteral("#00E676")));
        QCOMPARE(queue.icon(), QStringLiteral("check_circle"));
        queue.triggerAction();
        // The script's global variable outlives the first evaluation, so a second one can read
        // what the callback counted.
        QCOMPARE(engine.evaluate(QStringLiteral("undone")).toInt(), 1);

        // Nothing else queued: the next message needs no gap.
        engine.evaluate(QStringLiteral(R"(queue.show("plain"))"));
        QCOMPARE(queue.text(), QStringLiteral("plain"));
        // The colour of the earlier message does not carry over to one shown without options.
        QVERIFY(!queue.background().isValid());
        clock.advance(3999ms);
        QVERIFY(queue.showing());
        clock.advance(1ms);
        QVERIFY(!queue.showing());
    }
};

QTEST_MAIN(TestSnackbarQueue)
#include "tst_snackbar_queue.moc"
