// How long the client adds around the engine's own time for one successful attempt of the fallback
// chain, beyond the 1 s pause before the first status query. Goal: under 10 ms.
//
// In-process: an engine that answers "connect" and "getStatus" at once ("connected" on the first
// query), so everything measured is the chain's own work plus the event-loop turns of its awaits.
//   - with the production timings: wall time of one connectWithFallback minus the 1 s poll pause;
//   - with a zero poll pause: the median cost of one attempt over many runs.
// Against the stand-in engine process over the local socket (when it is built): the same two
// figures, which then also hold the channel's frames and the engine's own answering.
#include "core/async/clock.h"
#include "core/channel/channel_messenger.h"
#include "core/channel/local_socket_messenger.h"
#include "core/channel/vpn_service.h"
#include "data/services/preference_store.h"
#include "features/connection/fallback_chain.h"
#include "features/connection/network_analyzer.h"
#include "features/connection/network_probes.h"
#include "features/connection/protocol_memory.h"
#include "features/connection/smart_protocol_selector.h"
#include "platform/connectivity.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class SilentMessenger : public ChannelMessenger {
public:
    QCoro::Task<ChannelReply> invoke(QString, QCborValue) override {
        co_return ChannelReply::ofKind(ChannelReply::Kind::NotImplemented);
    }
    void listen(const QString &) override {}
    void cancel(const QString &) override {}
};

struct MessengerHolder {
    SilentMessenger messenger;
};

// An engine that is up as soon as it is asked.
class InstantEngine : private MessengerHolder, public VpnService {
public:
    InstantEngine() : VpnService(messenger) {}
    QCoro::Task<bool> connect(ConnectArgs) override { co_return true; }
    QCoro::Task<> disconnect() override { co_return; }
    QCoro::Task<QCborMap> getStatus() override {
        QCborMap m;
        m.insert(QStringLiteral("state"), QStringLiteral("connected"));
        m.insert(QStringLiteral("vpnIp"), QStringLiteral("10.8.0.2"));
        m.insert(QStringLiteral("protocol"), QStringLiteral("vlessReality"));
        co_return m;
    }
};

class NoConnectivity : public Connectivity {
public:
    std::optional<Kinds> currentKinds() const override { return Kinds{ConnectionKind::ethernet}; }
};

class OpenNetwork : public NetworkProbes {
public:
    QCoro::Task<bool> testUdp() override { co_return true; }
    QCoro::Task<bool> testDirectTls() override { co_return true; }
    QCoro::Task<bool> testCaptivePortal() override { co_return false; }
};

VpnLinks links() {
    VpnLinks l;
    l.vlessLink = QStringLiteral("vless://5f0c@vpn1.example.net:443?security=reality#es");
    l.hysteria2Link = QStringLiteral("hysteria2://pw@vpn1.example.net:8443");
    l.alternativePorts = {8443, 2096, 2087};
    return l;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Rig {
    SystemClock clock;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs =
        PreferenceStore::load(dir.filePath(QStringLiteral("prefs.json")));
    NoConnectivity connectivity;
    OpenNetwork probes;
    NetworkAnalyzer analyzer{connectivity, probes, clock};
    ProtocolMemory memory{*prefs, clock};
    SmartProtocolSelector selector{analyzer, memory};
    InstantEngine engine;
    ServerModel server = [] {
        ServerModel s;
        s.id = QStringLiteral("srv-1");
        return s;
    }();
};

// The stand-in engine, scripted to bring VLESS+Reality up on the first status query.
struct EngineProcess {
    QTemporaryDir dir;
    QProcess process;
    bool start() {
        QFile script(dir.filePath(QStringLiteral("script.json")));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write(R"({"tunnels": [{"polls": ["connected"]}], "stats": {"intervalMs": 0}})");
        script.close();
        process.setProgram(QStringLiteral(QORVANE_ENGINE_SIM));
        process.setArguments(
            {QStringLiteral("--socket"), socketPath(), QStringLiteral("--script"), script.fileName()});
        process.start();
        if (!process.waitForStarted(5000))
            return false;
        QByteArray said;
        while (!said.contains("listening")) {
            if (!process.waitForReadyRead(5000))
                return false;
            said += process.readAllStandardOutput();
        }
        return true;
    }
    QString socketPath() const { return dir.filePath(QStringLiteral("engine.sock")); }
    ~EngineProcess() {
        process.kill();
        process.waitForFinished(5000);
    }
};

QCoro::Task<> measure(const char *what, VpnService &engine, SmartProtocolSelector &selector, Clock &clock,
                      int &exitCode) {
    const ServerModel server = [] {
        ServerModel s;
        s.id = QStringLiteral("srv-1");
        return s;
    }();
    QList<VpnProtocol> twoProtocols;
    twoProtocols << VpnProtocol::VlessReality << VpnProtocol::Hysteria2;
    QList<VpnProtocol> oneProtocol;
    oneProtocol << VpnProtocol::VlessReality;

    FallbackChain chain(engine, selector, clock);
    std::vector<double> overheads;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const auto info = co_await chain.connectWithFallback(
            links(), [](const FallbackProgress &) {}, twoProtocols, server, [] { return false; });
        overheads.push_back(double(t.nsecsElapsed()) / 1e6 - 1000.0);
        if (!info)
            exitCode = 1;
    }
    std::printf("%s, production timings: client time beyond the 1 s poll pause: median %.3f ms "
                "(runs: %.3f, %.3f, %.3f)\n",
                what, median(overheads), overheads[0], overheads[1], overheads[2]);

    FallbackChain::Timings quick;
    quick.pollInterval = Clock::ms(0);
    FallbackChain fast(engine, selector, clock, quick);
    constexpr int kRuns = 500;
    std::vector<double> costs;
    costs.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        co_await fast.connectWithFallback(
            links(), [](const FallbackProgress &) {}, oneProtocol, server, [] { return false; });
        costs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("%s, zero poll pause: one successful attempt: median %.4f ms over %d runs\n", what,
                median(costs), kRuns);
    if (median(overheads) >= 10.0)
        exitCode = 2;
}

QCoro::Task<> run(int &exitCode) {
    auto rig = std::make_unique<Rig>();
    co_await measure("in-process engine", rig->engine, rig->selector, rig->clock, exitCode);

    EngineProcess process;
    if (!process.start()) {
        std::printf("stand-in engine: not available, skipped\n");
        co_return;
    }
    LocalSocketMessenger messenger(process.socketPath());
    VpnService vpn(messenger);
    co_await measure("stand-in engine over the local socket", vpn, rig->selector, rig->clock, exitCode);
}

QCoro::Task<> runAndQuit(int &exitCode) {
    co_await run(exitCode);
    QCoreApplication::exit(exitCode);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int exitCode = 0;
    QTimer::singleShot(0, [&exitCode] { runAndQuit(exitCode); });
    app.exec();
    return exitCode;
}
