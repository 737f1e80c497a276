/*
 * Builds a ConnectionNotifier out of fakes and real parts so that a test can run it in virtual
 * time. The test first adjusts the fakes and the store, then calls start(), which wires everything
 * and begins recording statuses in `seen`. After that drive() runs a command to its end and
 * advance() lets time go by. status() and state() dereference the notifier, so they may be called
 * only after start().
 */
#pragma once

#include "core/async/manual_clock.h"
#include "data/services/preference_store.h"
#include "features/connection/connection_notifier.h"
#include "features/connection/fallback_chain.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/protocol_memory.h"
#include "features/connection/reconnect_handler.h"
#include "features/servers/providers/servers_notifier.h"
#include "platform/android_widget_service.h"
#include "shared/services/kill_switch.h"
#include "support/fake_connection_services.h"
#include "support/fake_connectivity.h"
#include "support/fake_network_probes.h"
#include "support/fake_servers_backend.h"
#include "support/fake_tcp_prober.h"
#include "support/fake_vpn_engine.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

// The connection notifier over fakes on a manual clock: the engine, the links, the addresses, the
// monitor, the health check and the connectivity are played by the test; the fallback chain, the
// catalogue and the preference store are the real ones.
struct ConnectionFixture {
    // Declaration order matters: later members are built with references to earlier ones. The
    // clock comes first, so it is also destroyed last, after the members that refer to it.
    ManualClock clock;
    QTemporaryDir dir;
    // Backed by a file in the fixture's own temporary directory, so tests share no preferences.
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    FakeConnectivity connectivity;
    FakeNetworkProbes probes{&clock};
    NetworkAnalyzer analyzer{connectivity, probes, clock};
    ProtocolMemory memory{*prefs, clock};
    FakeProtocolSelector selector{analyzer, memory};
    FakeVpnEngine engine{clock};
    FakeServersBackend backend{clock};
    FakeTcpProber prober{clock};
    std::unique_ptr<ServersNotifier> servers;
    FakeAddressLookup ip{clock};
    FakeHealthCheck healthCheck;
    AndroidWidgetService widget;
    // This pointer and `monitor` do not own their objects. They are null until start(), which
    // hands the objects themselves to the notifier's parts.
    FakeLinksSource *links = nullptr;
    FakeConnectionMonitor *monitor = nullptr;
    std::unique_ptr<KillSwitch> killSwitch; // made by start(), after the test filled the store
    std::unique_ptr<ConnectionNotifier> notifier;
    QList<ConnectionStatus> seen; // every published status, in order

    // With id "S1" and the default code this gives the name "Server S1", the country "Country DE"
    // and the host "S1.example.test".
    static QJsonObject serverJson(const QString &id, const QString &code = QStringLiteral("DE")) {
        return QJsonObject{{"id", id},
                           {"name", QStringLiteral("Server ") + id},
                           {"country", QStringLiteral("Country ") + code},
                           {"countryCode", code},
                           {"hostname", id + QStringLiteral(".example.test")},
                           {"cpuLoad", 20},
                           {"ramLoad", 30}};
    }
    static ServerModel server(const QString &id) { return ServerModel::fromJson(serverJson(id)); }

    ConnectionNotifier &start(ConnectionNotifier::Timings timings = ConnectionNotifier::Timings()) {
        servers = std::make_unique<ServersNotifier>(backend, *prefs, prober, clock);
        // A kill switch the test has already made is kept.
        if (!killSwitch)
            killSwitch = std::make_unique<KillSwitch>(*prefs, engine);
        // The raw pointer is taken before the object is moved into the parts; afterwards
        // ownedLinks is empty. The monitor below is handled the same way.
        auto ownedLinks = std::make_unique<FakeLinksSource>(clock);
        links = ownedLinks.get();
        auto ownedMonitor = std::make_unique<FakeConnectionMonitor>();
        monitor = ownedMonitor.get();
        ConnectionNotifier::Parts parts{clock,
                                        engine,
                                        ip,
                                        *prefs,
                                        *servers,
                                        selector,
                                        analyzer,
                                        connectivity,
                                        widget,
                                        healthCheck,
                                        *killSwitch,
                                        std::move(ownedLinks),
                                        std::make_shared<FallbackChain>(engine, selector, clock),
                                        std::move(ownedMonitor)};
        notifier = std::make_unique<ConnectionNotifier>(std::move(parts), timings);
        // Connected after construction, so a status published by the constructor itself is not in
        // `seen`. With the notifier as context, the connection ends with it.
        QObject::connect(notifier.get(), &ConnectionNotifier::changed, notifier.get(),
                         [this] { seen.append(notifier->status()); });
        return *notifier;
    }

    const ConnectionStatus &status() const { return notifier->status(); }
    VpnConnectionState state() const { return notifier->status().state; }

    // Runs a command while virtual time passes, until it has ended (or the budget runs out).
    template <typename T>
    void drive(QCoro::Task<T> task, std::chrono::milliseconds budget = std::chrono::minutes(2)) {
        // The budget is virtual time and is checked before each jump, so the last jump may go past
        // it. Events are processed first, because they may finish the task or set the timer that
        // the clock should jump to next.
        const auto until = clock.now() + budget;
        while (!task.isReady() && clock.now() < until) {
            QCoreApplication::processEvents();
            if (!clock.advanceToNext())
                break;
        }
        // Reached whether or not the task is ready; runTask() takes it over in both cases.
        runTask(std::move(task));
    }
    // Lets virtual time pass, running whatever falls due.
    void advance(std::chrono::milliseconds by) {
        const auto until = clock.now() + by;
        while (clock.now() < until) {
            QCoreApplication::processEvents();
            // Moves in steps of at most 100 ms, so that work queued by one step runs before the
            // next: 250 ms passes as 100, 100 and 50.
            clock.advance(
                std::min<std::chrono::milliseconds>(std::chrono::milliseconds(100), until - clock.now()));
        }
        // Delivers what the last step queued; the loop ends without processing it.
        QCoreApplication::processEvents();
    }
    // Drops only neighbouring repeats: statuses with states A, A, B, A give A, B, A, so a return
    // to an earlier state still shows.
    QList<VpnConnectionState> states() const {
        QList<VpnConnectionState> out;
        for (const ConnectionStatus &s : seen) {
            if (out.isEmpty() || out.last() != s.state)
                out.append(s.state);
        }
        return out;
    }
};
