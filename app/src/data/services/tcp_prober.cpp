/*
 * Times a TCP connection from just before connectToHost until the awaited outcome arrives.
 */
#include "data/services/tcp_prober.h"

#include "core/async/connect_outcome.h"

#include <QElapsedTimer>
#include <QTcpSocket>

QCoro::Task<std::optional<int>> SocketTcpProber::connectTime(QString host, int port,
                                                             std::chrono::milliseconds limit) {
    // The range check must precede the quint16 cast, which would turn 65536 into port 0.
    if (host.isEmpty() || port <= 0 || port > 65535)
        co_return std::nullopt;
    QTcpSocket socket;
    QElapsedTimer stopwatch;
    stopwatch.start();
    socket.connectToHost(host, quint16(port));
    ConnectOutcome<QTcpSocket> outcome{socket, limit};
    const bool connected = co_await std::move(outcome);
    const qint64 elapsed = stopwatch.elapsed();
    socket.abort();
    if (!connected)
        co_return std::nullopt;
    co_return int(elapsed);
}
