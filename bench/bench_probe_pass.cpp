// One probe pass of the server catalogue over 10,000 servers against a listening loopback port,
// through the real TCP prober: the bounded pass (64 probes open at once) beside the unbounded one
// (every probe at once) measured in the same run. Prints the wall time, how many probes answered
// and the most file descriptors the process held during the pass.
#include "data/services/tcp_prober.h"
#include "features/servers/providers/server_probes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

constexpr int kServers = 10000;

int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

struct Outcome {
    qint64 ms = 0;
    int answered = 0;
    int peakFds = 0;
};

Outcome runPass(TcpProber &prober, quint16 port, int atOnce) {
    QList<ProbeTarget> targets(kServers, ProbeTarget{QStringLiteral("127.0.0.1"), port});
    int peak = openDescriptors();
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&peak] { peak = std::max(peak, openDescriptors()); });
    sampler.start(5);
    QElapsedTimer wall;
    wall.start();
    auto pass = probeAll(prober, targets, 5s, atOnce);
    const QList<std::optional<int>> results = QCoro::waitFor(std::move(pass));
    Outcome out;
    out.ms = wall.elapsed();
    out.answered =
        int(std::count_if(results.cbegin(), results.cend(), [](const auto &r) { return r.has_value(); }));
    out.peakFds = peak;
    return out;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTcpServer server;
    server.setMaxPendingConnections(1 << 20);
    server.listen(QHostAddress::LocalHost, 0);
    // Accepted connections are closed at once, as a server would drop a probe that sends nothing.
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            s->abort();
            s->deleteLater();
        }
    });
    SocketTcpProber prober;
    std::printf("probe pass over %d servers (127.0.0.1:%u), fds before: %d\n", kServers,
                unsigned(server.serverPort()), openDescriptors());
    for (const int atOnce : {kServers, 64, 256}) {
        const Outcome o = runPass(prober, server.serverPort(), atOnce);
        std::printf("  %5d at once: %6lld ms, %5d/%d answered, peak fds %d\n", atOnce,
                    static_cast<long long>(o.ms), o.answered, kServers, o.peakFds);
    }
    return 0;
}
