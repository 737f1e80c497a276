// A connection end to end: the catalogue from the stand-in backend, the tunnel from the stand-in
// engine over its local socket, through the app's own wiring (only the network probes and the
// connectivity source are played by the test).

#include "core/async/spawn.h"
#include "core/channel/vpn_service.h"
#include "core/config/endpoints.h"
#include "core/log/debug_log.h"
#include "core/scope/app_scope.h"
#include "data/services/memory_secure_store.h"
#include "data/services/preference_store.h"
#include "data/services/secure_store.h"
#include "data/services/storage_keys.h"
#include "features/connection/connection_errors.h"
#include "features/connection/connection_notifier.h"
#include "features/connection/fallback_chain.h"
#include "features/connection/network_probes.h"
#include "features/connection/stats_notifier.h"
#include "features/servers/providers/servers_notifier.h"
#include "platform/connectivity.h"
#include "support/backend_sim.h"
#include "support/fake_connectivity.h"
#include "support/fake_network_probes.h"
#include "support/test_support.h"

#include <QCborMap>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The stand-in engine on a socket in a private temporary directory.
class EngineSim {
public:
    // Starts the engine process and returns true only once it can be connected to. A non-empty
    // script is written to a file and passed with its path; an empty object selects the demo
    // behaviour. Each of the two waits lasts up to 5 s, and a false return means the caller has no
    // engine to talk to.
    bool start(const QJsonObject &script = {}) {
        // Set before anything can fail, but empty until start() has run, so an App must be built
        // after start(): it copies socket() into its endpoints in its constructor.
        m_socket = m_dir.filePath(QStringLiteral("engine.sock"));
        QStringList args{QStringLiteral("--socket"), m_socket};
        if (!script.isEmpty()) {
            const QString path = m_dir.filePath(QStringLiteral("script.json"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(QJsonDocument(script).toJson());
            // Closing flushes the buffered JSON, so the engine never reads a half-written script.
            file.close();
            args << QStringLiteral("--script") << path;
        } else {
            args << QStringLiteral("--demo");
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QORVANE_ENGINE_SIM), args);
        if (!m_process.waitForStarted(5000))
            return false;
        // A started process is not yet a listening one. The socket file appearing is the sign used
        // here, and qWaitFor keeps the event loop running meanwhile.
        return QTest::qWaitFor([this] { return QFile::exists(m_socket); }, 5000);
    }
    // Ends the process without letting it tidy up, and waits so that it is really gone on return.
    // A second call does nothing, which matters because some tests kill the engine themselves and
    // the destructor then does so again.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    // The body runs before the members are destroyed, so the process has ended before the
    // temporary directory holding its socket is removed.
    ~EngineSim() { kill(); }
    QString socket() const { return m_socket; }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_process;
};

// One run of the app's connection machinery against both stand-ins.
struct App {
    // Declared before the scope so that it is destroyed after it: the preference file's directory
    // outlives the store that uses it.
    QTemporaryDir dir;
    AppScope scope;
    // Points into the object owned by the scope; never delete it here.
    FakeConnectivity *connectivity = nullptr;

    App(const BackendSim &backend, const EngineSim &engine) {
        // Starts from the production values and replaces single fields. A field not replaced below
        // keeps its production value, so a new endpoint used by these tests needs a line here as
        // well.
        auto endpoints = std::make_unique<Endpoints>(Endpoints::production());
        endpoints->backendBaseUrl = backend.baseUrl();
        endpoints->engineSocket = engine.socket();
        endpoints->traceUrl = backend.url(QStringLiteral("/cdn-cgi/trace"));
        endpoints->ipInfoPrimaryUrl = backend.url(QStringLiteral("/public/ipinfo"));
        endpoints->ipInfoFallbackUrl = backend.url(QStringLiteral("/public/ipapi"));
        endpoints->connectivityUrl = backend.url(QStringLiteral("/generate_204"));
        scope.override<Endpoints>(std::move(endpoints));
        scope.override<PreferenceStore>(PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json"))));
        auto secure = std::make_unique<MemorySecureStore>();
        // Both writes run to completion before the store is handed to the scope, so the session is
        // present from the first read.
        runTask(secure->write(SecureKey::sessionToken, QStringLiteral("demo-session-3b9f1c7e5a2d4086")));
        runTask(secure->write(SecureKey::credentialId, QStringLiteral("cred-demo-7a41")));
        scope.override<SecureStore>(std::move(secure));
        auto fakeConnectivity =
            std::make_unique<FakeConnectivity>(Connectivity::Kinds{ConnectionKind::ethernet});
        // Taken before the move; afterwards the unique_ptr is null and get() would give nothing.
        connectivity = fakeConnectivity.get();
        scope.override<Connectivity>(std::move(fakeConnectivity));
        scope.override<NetworkProbes>(std::make_unique<FakeNetworkProbes>());
    }

    ConnectionNotifier &connection() { return scope.get<ConnectionNotifier>(); }
    ServersNotifier &servers() { return scope.get<ServersNotifier>(); }

    // Returns the first catalogue entry after waiting up to 20 s for one. The wait demands a count
    // above zero, so first() is never called on an empty list. A failure ends the whole run
    // through qFatal, since the QtTest check macros return without a value and cannot be used in a
    // function that returns one.
    ServerModel firstServer() {
        ServersNotifier &s = servers();
        const bool loaded =
            QTest::qWaitFor([&] { return s.state().hasData() && s.state().count() > 0; }, 20000);
        if (!loaded)
            qFatal("catalogue did not load: %s", qPrintable(s.state().errorText()));
        return s.state().servers().first();
    }
    // Polls the status while the event loop runs, and succeeds at once if the state is already
    // there. A state entered and left between two polls can be missed, so wait for states that
    // last.
    bool waitForState(VpnConnectionState state, int ms) {
        return QTest::qWaitFor([&] { return connection().status().state == state; }, ms);
    }
};

// Wraps the poll answers in a single tunnel entry: ["connecting"] becomes {"tunnels": [{"polls":
// ["connecting"]}]}. The entry has no protocol or port, so it singles out no particular attempt.
QJsonObject script(const QJsonArray &polls) {
    return QJsonObject{{"tunnels", QJsonArray{QJsonObject{{"polls", polls}}}}};
}

} // namespace

class TestConnectEndToEnd : public QObject {
    Q_OBJECT
    BackendSim m_backend;

private slots:
    // One backend serves all the tests; init() resets it, so no test depends on what an earlier
    // one did.
    void initTestCase() { QVERIFY(m_backend.start()); }
    void init() {
        m_backend.reset();
        DebugLog::instance().clear();
    }

    void catalogueServerConnectsWithSpeedsThenDisconnects() {
        EngineSim engine;
        QVERIFY(engine.start());
        App app(m_backend, engine);
        const ServerModel server = app.firstServer();
        ConnectionNotifier &connection = app.connection();

        // Spawned rather than run to its end, so the test can watch the states on the way to
        // Connected.
        spawn(connection.connect(server, VpnProtocol::Auto), QStringLiteral("TEST"));
        QVERIFY(app.waitForState(VpnConnectionState::Connecting, 2000));
        QVERIFY(app.waitForState(VpnConnectionState::Connected, 20000));
        const ConnectionStatus status = connection.status();
        QVERIFY(status.vpnIp.has_value() && !status.vpnIp->isEmpty());
        QVERIFY(status.activeProtocol.has_value());
        // Auto is only a request; once connected, the status has to name the protocol that was
        // really used.
        QVERIFY(*status.activeProtocol != VpnProtocol::Auto);
        QCOMPARE(status.serverName, std::optional<QString>(server.name));
        QCOMPARE(app.scope.get<PreferenceStore>().getString(PrefKey::lastServerId),
                 std::optional<QString>(server.id));

        StatsNotifier &stats = app.scope.get<StatsNotifier>();
        QVERIFY(QTest::qWaitFor([&] { return !stats.state().speedSamples.isEmpty(); }, 5000));

        spawn(connection.disconnect(), QStringLiteral("TEST"));
        QVERIFY(app.waitForState(VpnConnectionState::Disconnected, 10000));
        QCOMPARE(connection.status().selectedServer, std::nullopt);
        QCOMPARE(connection.status().vpnIp, std::nullopt);
    }

    void engineKilledWhileConnectingEndsInErrorWithinTheBudget() {
        EngineSim engine;
        QVERIFY(engine.start(script(QJsonArray{"connecting"})));
        App app(m_backend, engine);
        const ServerModel server = app.firstServer();
        ConnectionNotifier &connection = app.connection();
        spawn(connection.connect(server, VpnProtocol::Auto), QStringLiteral("TEST"));
        // Makes sure the fallback chain is working on a protocol before the engine dies; the pause
        // after it moves the kill away from the moment that attempt was announced.
        QVERIFY(QTest::qWaitFor([&] { return connection.status().retryingProtocol.has_value(); }, 10000));
        QTest::qWait(1500);
        QElapsedTimer sinceKill;
        // Started before the kill, so the time spent ending the process counts towards the budget
        // too.
        sinceKill.start();
        engine.kill();
        QVERIFY(app.waitForState(VpnConnectionState::Error, 60000));
        // The attempt under way ends within its own time; every later protocol and alternative port
        // fails at once on the dead engine and costs only its pause.
        const FallbackChain::Timings t;
        // One full protocol timeout, four pauses between protocols and one pause for each
        // alternative port. The count is compared with elapsed milliseconds, so the sum must stay
        // in milliseconds; in whole seconds the budget would be 1000 times too small.
        const qint64 budget =
            (t.protocolTimeout + 4 * t.protocolPause + t.maxAlternativePorts * t.alternativePortPause)
                .count();
        // The 60 s wait above is only a ceiling; this is the real limit, and the message shows the
        // measured time when it is exceeded.
        QVERIFY2(sinceKill.elapsed() <= budget, QByteArray::number(sinceKill.elapsed()));
        QVERIFY(!connection.status().errorMessage.value_or(QString()).isEmpty());
    }

    void tunnelTheEngineDropsWhileConnectedEndsInError() {
        EngineSim engine;
        QVERIFY(engine.start());
        App app(m_backend, engine);
        const ServerModel server = app.firstServer();
        ConnectionNotifier &connection = app.connection();
        spawn(connection.connect(server, VpnProtocol::Auto), QStringLiteral("TEST"));
        QVERIFY(app.waitForState(VpnConnectionState::Connected, 20000));
        // Places the drop between two watch questions: about 1 s into a 5 s interval, so the next
        // question should come some 4 s later, inside the 6 s allowed below.
        QTest::qWait(1000);

        QCborMap args;
        args.insert(QStringLiteral("errorMessage"), QStringLiteral("Tunnel dropped"));
        // Sent through the app's own service, so the drop travels over the channel the app is
        // using. The reply must be true, or there was no drop to detect.
        auto drop = app.scope.get<VpnService>().invokeMethod(QStringLiteral("__drop"), args);
        QVERIFY(runTask(std::move(drop)).toBool());
        // The engine is asked every 5 s while connected.
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(app.waitForState(VpnConnectionState::Error, 10000));
        QVERIFY(elapsed.elapsed() < 6000);
        QCOMPARE(connection.status().errorMessage, std::optional<QString>("Tunnel dropped"));
    }

    void engineThatDiesWhileConnectedEndsInError() {
        EngineSim engine;
        QVERIFY(engine.start());
        App app(m_backend, engine);
        const ServerModel server = app.firstServer();
        ConnectionNotifier &connection = app.connection();
        spawn(connection.connect(server, VpnProtocol::Auto), QStringLiteral("TEST"));
        QVERIFY(app.waitForState(VpnConnectionState::Connected, 20000));
        QElapsedTimer sinceKill;
        sinceKill.start();
        engine.kill();
        QVERIFY(app.waitForState(VpnConnectionState::Error, 20000));
        // The engine is asked every watch interval while connected; a dead one fails that question
        // at once.
        const qint64 budget = ConnectionNotifier::Timings{}.engineWatchInterval.count() + 1000;
        // The budget is one watch interval plus 1 s of slack; with a 5 s interval that is 6000 ms.
        QVERIFY2(sinceKill.elapsed() <= budget, QByteArray::number(sinceKill.elapsed()));
        // A dead engine can send no text of its own, so the status carries the app's fixed
        // message, unlike the dropped tunnel above, whose message comes from the engine.
        QCOMPARE(connection.status().errorMessage,
                 std::optional<QString>(ConnectionErrors::kEngineErrorMessage));
    }
};

QTEST_MAIN(TestConnectEndToEnd)
#include "tst_connect_end_to_end.moc"
