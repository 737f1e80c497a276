/*
 * Drives the tray service through a TrayRef whose callbacks write down what they are asked to do:
 * a test sets a status, calls init, triggers menu items by position and compares the record. A new
 * status reaches the live menu when the change signal fires, not when the field is written. The
 * quit tests run AppShutdown on a manual clock: they start quit, move the time by hand and then
 * await the task, which shows the order of the steps and the time limit.
 */
#include "core/async/manual_clock.h"
#include "frame/system/app_shutdown.h"
#include "frame/system/tray_menu.h"
#include "frame/system/tray_service.h"
#include "support/change_signal.h"
#include "support/test_support.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>

using namespace std::chrono_literals;

// The tray's menu per state and its actions, and the one quit path, over a scripted connection.
class TestTrayAndQuit : public QObject {
    Q_OBJECT
private:
    // The callbacks from ref() capture this, so a fixture must stay where it was built while the
    // tray uses it. The tray is the last member and so is destroyed first, while the status,
    // signal and counters it may reach still exist.
    struct Fixture {
        ManualClock clock;
        ConnectionStatus status;
        ChangeSignal changed;
        QStringList calls;
        int windowShown = 0;
        int quits = 0;
        // With this answer the service makes no icon but still builds its menu, so the tests need
        // no system tray.
        TrayService tray{[] { return false; }};

        // The callbacks are matched by position. autoConnect and disconnect have the same
        // signature, as do the last two, so swapping either pair would still compile. Each call
        // builds new callbacks over the same counters.
        TrayRef ref() {
            return TrayRef{
                [this] { return status; },
                changed.subscriber(),
                [this](ServerModel server, VpnProtocol protocol) -> QCoro::Task<> {
                    // Server de-1 with Hysteria2 is recorded as "connect de-1 Hysteria2".
                    calls << QStringLiteral("connect ") + server.id + QLatin1Char(' ') +
                                 vpnProtocolDisplayName(protocol);
                    co_return;
                },
                [this]() -> QCoro::Task<> {
                    calls << QStringLiteral("autoConnect");
                    co_return;
                },
                [this]() -> QCoro::Task<> {
                    calls << QStringLiteral("disconnect");
                    co_return;
                },
                [this] { ++windowShown; },
                [this] { ++quits; },
            };
        }
        // Separators are kept as "---", so a position in this list is also the index item() takes.
        QStringList texts() const {
            QStringList out;
            for (QAction *a : tray.menu()->actions())
                out << (a->isSeparator() ? QStringLiteral("---") : a->text());
            return out;
        }
        // Separators count too: 0 is the status line, 2 the toggle, 3 the server change, 5 opens
        // the window and 6 quits. A new menu entry shifts these numbers in the tests below.
        QAction *item(int index) const { return tray.menu()->actions().at(index); }
    };

    static ServerModel server(const QString &id) {
        ServerModel s;
        s.id = id;
        s.name = QStringLiteral("Server ") + id;
        return s;
    }

private slots:
    // The state travels as an int and is cast back in the test.
    void menuFollowsTheState_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<bool>("toggleEnabled");
        using S = VpnConnectionState;
        QTest::newRow("disconnected") << int(S::Disconnected) << "Frankfurt"
                                      << "Desconectado"
                                      << "Qorvane - Desconectado"
                                      << "Conectar" << true;
        QTest::newRow("connecting") << int(S::Connecting) << "Frankfurt"
                                    << "Conectando..."
                                    << "Qorvane - Conectando..."
                                    << "Conectar" << false;
        QTest::newRow("connected") << int(S::Connected) << "Frankfurt"
                                   << "Conectado a Frankfurt"
                                   << "Qorvane - Conectado a Frankfurt"
                                   << "Desconectar" << true;
        // The null QString means that no name is set at all, and the menu then falls back to
        // "Servidor".
        QTest::newRow("connected, no server name") << int(S::Connected) << QString() << "Conectado a Servidor"
                                                   << "Qorvane - Conectado a Servidor"
                                                   << "Desconectar" << true;
        QTest::newRow("disconnecting") << int(S::Disconnecting) << "Frankfurt"
                                       << "Desconectando..."
                                       << "Qorvane - Desconectando..."
                                       << "Conectar" << false;
        // The one row whose tooltip is not the label with "Qorvane - " in front: the label has the
        // longer text.
        QTest::newRow("error") << int(S::Error) << "Frankfurt"
                               << "Error de conexion"
                               << "Qorvane - Error"
                               << "Conectar" << true;
    }
    void menuFollowsTheState() {
        QFETCH(int, state);
        QFETCH(QString, serverName);
        QFETCH(QString, label);
        QFETCH(QString, toggle);
        QFETCH(bool, toggleEnabled);
        ConnectionStatus status;
        status.state = VpnConnectionState(state);
        // isNull, not isEmpty: a row with an empty but non-null name would be stored as a real
        // name.
        if (!serverName.isNull())
            status.serverName = serverName;
        // QTEST compares with the current row's column of that name, so the tooltip needs no
        // QFETCH.
        QTEST(TrayMenu::tooltip(status), "tooltip");

        // The same through the service's live menu, after a change of status.
        Fixture f;
        // init runs before the status is written, so the texts below must come from the update
        // that fire() sets off.
        f.tray.init(f.ref());
        f.status = status;
        f.changed.fire();
        QCOMPARE(f.texts(),
                 (QStringList{label, "---", toggle, "Cambiar servidor", "---", "Abrir Qorvane", "Salir"}));
        // The first entry only tells the state and cannot be clicked.
        QVERIFY(!f.item(0)->isEnabled());
        QCOMPARE(f.item(2)->isEnabled(), toggleEnabled);
        QTEST(f.tray.tooltip(), "tooltip");
    }

    // init reads the status for the menu but not for the tooltip. With Connected set beforehand
    // and no fire(), the two disagree until the first change.
    void theTooltipKeepsItsFirstTextUntilAChange() {
        Fixture f;
        f.status.state = VpnConnectionState::Connected;
        f.tray.init(f.ref());
        QCOMPARE(f.tray.tooltip(), QStringLiteral("Qorvane - Desconectado"));
        QCOMPARE(f.item(0)->text(), QStringLiteral("Conectado a Servidor"));
    }

    void toggleDisconnectsConnectsOrPicksTheBest_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("call");
        // A server is selected here too, which shows that being connected decides before the
        // selection does.
        QTest::newRow("connected: disconnect") << int(VpnConnectionState::Connected) << true << "disconnect";
        QTest::newRow("no server chosen: the best")
            << int(VpnConnectionState::Disconnected) << false << "autoConnect";
        QTest::newRow("a server chosen: it, with the protocol")
            << int(VpnConnectionState::Disconnected) << true << "connect de-1 Hysteria2";
        QTest::newRow("after an error: again")
            << int(VpnConnectionState::Error) << true << "connect de-1 Hysteria2";
    }
    void toggleDisconnectsConnectsOrPicksTheBest() {
        QFETCH(int, state);
        QFETCH(bool, selected);
        QFETCH(QString, call);
        Fixture f;
        f.status.state = VpnConnectionState(state);
        if (selected)
            f.status.selectedServer = server(QStringLiteral("de-1"));
        // Set in every row, so the autoConnect row also shows that a protocol without a server
        // does not lead to a plain connect.
        f.status.selectedProtocol = VpnProtocol::Hysteria2;
        f.tray.init(f.ref());
        f.item(2)->trigger();
        // Comparing the whole list also rules out a second call. The callbacks run without
        // suspending, so the record is complete when trigger() returns.
        QCOMPARE(f.calls, QStringList{call});
    }

    void bothWindowItemsShowTheWindowAndSalirTakesTheOneWayOut() {
        Fixture f;
        f.tray.init(f.ref());
        f.item(3)->trigger();
        f.item(5)->trigger();
        QCOMPARE(f.windowShown, 2);
        f.item(6)->trigger();
        QCOMPARE(f.quits, 0); // after the menu has finished delivering the click
        // QTRY_COMPARE runs the event loop, which the delayed quit needs; a plain QCOMPARE would
        // still see 0.
        QTRY_COMPARE(f.quits, 1);
    }

    void aSecondInitChangesNothingAndDisposeEndsTheActions() {
        Fixture f;
        f.tray.init(f.ref());
        QMenu *menu = f.tray.menu();
        // Differs from the first ref in showWindow alone, so otherShown tells which of the two the
        // service kept.
        TrayRef other = f.ref();
        int otherShown = 0;
        other.showWindow = [&otherShown] { ++otherShown; };
        f.tray.init(other);
        QCOMPARE(f.tray.menu(), menu);
        // Still one subscription: a second one would update the menu twice per change and could
        // outlive dispose.
        QCOMPARE(f.changed.receivers(), 1);
        f.tray.showApp();
        QCOMPARE(otherShown, 0);

        f.tray.dispose();
        QVERIFY(!f.tray.isInitialized());
        QCOMPARE(f.changed.receivers(), 0);
        f.tray.toggleConnection();
        f.tray.showApp();
        f.tray.quit();
        // quit is delivered through the event loop, so a call wrongly left in the queue gets its
        // chance to show before the checks.
        QCoreApplication::processEvents();
        QVERIFY(f.calls.isEmpty());
        // The 1 comes from the showApp before dispose; the one after it added nothing.
        QCOMPARE(f.windowShown, 1);
        QCOMPARE(f.quits, 0);

        // init runs again after dispose.
        f.tray.init(f.ref());
        QVERIFY(f.tray.isInitialized());
    }

    // With QORVANE_SCREENSHOT_DIR set, the menu as it looks while connected.
    void menuPicture() {
        const QString dirPath = qEnvironmentVariable("QORVANE_SCREENSHOT_DIR");
        // Without the variable the test passes and writes nothing.
        if (dirPath.isEmpty())
            return;
        Fixture f;
        f.status.state = VpnConnectionState::Connected;
        f.status.serverName = QStringLiteral("Frankfurt");
        f.tray.init(f.ref());
        // The menu has not been popped up, so it is given the size of its content before the grab.
        f.tray.menu()->adjustSize();
        // save does not create directories, so the path has to exist first.
        QDir().mkpath(dirPath);
        QVERIFY(f.tray.menu()->grab().save(dirPath + QStringLiteral("/tray_menu_connected.png")));
    }

    void withoutATrayNoIconIsMade() {
        Fixture f;
        f.tray.init(f.ref());
        QVERIFY(!f.tray.icon());
        QVERIFY(f.tray.menu());
    }

    // The quit path.

    void quitDisconnectsFirstUnlessAlreadyDisconnected_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("steps");
        using S = VpnConnectionState;
        // "disconnected" is written after the 800 ms sleep, so finding "tray gone" behind it
        // proves that quit waits for the disconnect to end, not just to start.
        const QStringList full{"disconnect", "disconnected", "tray gone", "exit 0"};
        const QStringList direct{"tray gone", "exit 0"};
        QTest::newRow("connected") << int(S::Connected) << full;
        QTest::newRow("connecting") << int(S::Connecting) << full;
        // An error counts as not disconnected, so the disconnect still runs.
        QTest::newRow("error") << int(S::Error) << full;
        QTest::newRow("disconnected") << int(S::Disconnected) << direct;
    }
    void quitDisconnectsFirstUnlessAlreadyDisconnected() {
        QFETCH(int, state);
        ManualClock clock;
        QStringList steps;
        AppShutdown shutdown(AppShutdown::Deps{
            clock,
            [state] {
                ConnectionStatus s;
                s.state = VpnConnectionState(state);
                return s;
            },
            [&steps, &clock]() -> QCoro::Task<> {
                steps << QStringLiteral("disconnect");
                co_await clock.sleepFor(800ms);
                steps << QStringLiteral("disconnected");
            },
            [&steps] { steps << QStringLiteral("tray gone"); },
            [&steps](int code) { steps << QStringLiteral("exit %1").arg(code); },
        });
        // The task is started and kept, not awaited yet: its sleep ends when the clock is
        // advanced, and awaiting first would wait for time that nobody moves. No limit is passed,
        // so the default one must leave room for the 800 ms.
        auto quitting = shutdown.quit();
        clock.advance(800ms);
        runTask(std::move(quitting));
        QTEST(steps, "steps");
    }

    void aDisconnectThatHangsDoesNotKeepTheAppAlive() {
        ManualClock clock;
        QStringList steps;
        // The disconnect sleeps for an hour against a limit of 3500 ms. The {} leaves the tray
        // step empty, and quit has to cope with that.
        AppShutdown shutdown(AppShutdown::Deps{
            clock,
            [] {
                ConnectionStatus s;
                s.state = VpnConnectionState::Connected;
                return s;
            },
            [&clock]() -> QCoro::Task<> { co_await clock.sleepFor(1h); },
            {},
            [&steps](int code) { steps << QStringLiteral("exit %1").arg(code); },
            3500ms,
        });
        auto quitting = shutdown.quit();
        clock.advance(3499ms);
        QVERIFY(steps.isEmpty());
        // A second request while quitting does nothing.
        runTask(shutdown.quit());
        // 3499 + 1 reaches the limit of 3500 ms exactly, and the exit comes now though the
        // disconnect still sleeps.
        clock.advance(1ms);
        runTask(std::move(quitting));
        // A single entry shows that neither the second request nor the timeout led to another
        // exit.
        QCOMPARE(steps, QStringList{QStringLiteral("exit 0")});
        clock.advance(1h); // the abandoned disconnect ends on its own
    }
};

// The menu is a widget, so this needs the full application object and not the guiless main.
QTEST_MAIN(TestTrayAndQuit)
#include "tst_tray_and_quit.moc"
