#include "data/services/tcp_prober.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <coroutine>

namespace {

// Resumes on the first of: connected, a socket error, the limit. QCoro's own wait listens for
// "connected" only, so a refused port would hold the probe for its whole limit.
struct ConnectOutcome {
    QTcpSocket &socket;
    std::chrono::milliseconds limit;
    std::shared_ptr<QTimer> timer = std::make_shared<QTimer>();
    bool connected = false;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        auto resumed = std::make_shared<bool>(false);
        auto finish = [this, h, resumed, t = timer.get()](bool ok) {
            if (*resumed)
                return;
            *resumed = true;
            connected = ok;
            t->stop();
            QObject::disconnect(&socket, nullptr, t, nullptr);
            QObject::disconnect(t, nullptr, t, nullptr);
            // Resume outside the emitting signal, so the socket is not torn down inside its own emit.
            QTimer::singleShot(0, [h] { h.resume(); });
        };
        QTimer *t = timer.get();
        QObject::connect(&socket, &QTcpSocket::connected, t, [finish] { finish(true); });
        QObject::connect(&socket, &QTcpSocket::errorOccurred, t, [finish] { finish(false); });
        QObject::connect(t, &QTimer::timeout, t, [finish] { finish(false); });
        t->setSingleShot(true);
        t->start(limit);
    }
    bool await_resume() const noexcept { return connected; }
};

} // namespace

QCoro::Task<std::optional<int>> SocketTcpProber::connectTime(QString host, int port,
                                                             std::chrono::milliseconds limit) {
    if (host.isEmpty() || port <= 0 || port > 65535)
        co_return std::nullopt;
    QTcpSocket socket;
    QElapsedTimer stopwatch;
    stopwatch.start();
    socket.connectToHost(host, quint16(port));
    // A named awaiter: g++ 12 mishandles the lifetime of temporary awaiters that hold state.
    ConnectOutcome outcome{socket, limit};
    const bool connected = co_await std::move(outcome);
    const qint64 elapsed = stopwatch.elapsed();
    socket.abort();
    if (!connected)
        co_return std::nullopt;
    co_return int(elapsed);
}
