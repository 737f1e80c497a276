#include "core/channel/local_connect.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace {

// Resumes on the first of: connected, a socket error, the limit.
struct LocalConnectOutcome {
    QLocalSocket &socket;
    std::chrono::milliseconds limit;
    std::shared_ptr<QTimer> timer = std::make_shared<QTimer>();
    bool connected = false;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        auto resumed = std::make_shared<bool>(false);
        QTimer *t = timer.get();
        auto finish = [this, h, resumed, t](bool ok) {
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
        QObject::connect(&socket, &QLocalSocket::connected, t, [finish] { finish(true); });
        QObject::connect(&socket, &QLocalSocket::errorOccurred, t, [finish] { finish(false); });
        QObject::connect(t, &QTimer::timeout, t, [finish] { finish(false); });
        t->setSingleShot(true);
        t->start(limit);
    }
    bool await_resume() const noexcept { return connected; }
};

} // namespace

QCoro::Task<bool> connectLocalSocket(QLocalSocket &socket, QString path, std::chrono::milliseconds limit) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        co_return false;
    socket.connectToServer(path, QIODevice::ReadWrite);
    // On a Unix socket the connect usually settles inside the call.
    if (socket.state() == QLocalSocket::ConnectedState)
        co_return true;
    if (socket.state() == QLocalSocket::UnconnectedState)
        co_return false;
    // A named awaiter: g++ 12 mishandles the lifetime of temporary awaiters that hold state.
    LocalConnectOutcome outcome{socket, limit};
    const bool connected = co_await std::move(outcome);
    co_return connected;
}
