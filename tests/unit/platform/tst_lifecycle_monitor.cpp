/*
 * Checks how a window's visibility and focus turn into a lifecycle state, and that a watched
 * window's changes arrive through stateChanged. The first test feeds table rows to the static
 * mapping; the second drives a real QWindow, so it needs a platform that can expose one.
 */
#include "platform/lifecycle_monitor.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

Q_DECLARE_METATYPE(LifecycleMonitor::State)

// The lifecycle read from the main window.
class TestLifecycleMonitor : public QObject {
    Q_OBJECT
private slots:
    void stateFromTheWindow_data() {
        using S = LifecycleMonitor::State;
        QTest::addColumn<int>("visibility");
        QTest::addColumn<bool>("active");
        QTest::addColumn<LifecycleMonitor::State>("state");
        QTest::newRow("hidden (to the tray)") << int(QWindow::Hidden) << false << S::Hidden;
        QTest::newRow("minimised") << int(QWindow::Minimized) << false << S::Hidden;
        QTest::newRow("shown and active") << int(QWindow::Windowed) << true << S::Resumed;
        QTest::newRow("full screen and active") << int(QWindow::FullScreen) << true << S::Resumed;
        QTest::newRow("shown, focus elsewhere") << int(QWindow::Maximized) << false << S::Inactive;
    }
    void stateFromTheWindow() {
        QFETCH(int, visibility);
        QFETCH(bool, active);
        QTEST(LifecycleMonitor::stateFor(QWindow::Visibility(visibility), active), "state");
    }

    void hidingAndShowingAreReportedOnce() {
        QWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LifecycleMonitor monitor;
        monitor.watch(&window);
        // Attached after watch, so the counts below cover just the changes made from here on.
        QSignalSpy spy(&monitor, &LifecycleMonitor::stateChanged);
        window.hide();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<LifecycleMonitor::State>(), LifecycleMonitor::State::Hidden);
        // Hiding a window that is already hidden must add no second report.
        window.hide();
        QCOMPARE(spy.size(), 1);
        window.show();
        window.requestActivate();
        // Activation depends on the window system, so the test waits for at least one more report
        // and accepts a last state of either Resumed or Inactive.
        QTRY_VERIFY(spy.size() >= 2);
        QVERIFY(spy.last().at(0).value<LifecycleMonitor::State>() != LifecycleMonitor::State::Hidden);
    }
};

QTEST_MAIN(TestLifecycleMonitor)
#include "tst_lifecycle_monitor.moc"
