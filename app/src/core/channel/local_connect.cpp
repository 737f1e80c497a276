/*
 * Starts a local connect and returns once the socket's state settles, awaiting ConnectOutcome only
 * while the attempt is still in progress.
 */
#include "core/channel/local_connect.h"

#include "core/async/connect_outcome.h"

#include <QFileInfo>
#include <QLocalSocket>

QCoro::Task<bool> connectLocalSocket(QLocalSocket &socket, QString path, std::chrono::milliseconds limit) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        co_return false;
    socket.connectToServer(path, QIODevice::ReadWrite);
    // On a Unix socket the connect usually settles inside the call.
    if (socket.state() == QLocalSocket::ConnectedState)
        co_return true;
    // A connect that failed inside the call is already back in this state.
    if (socket.state() == QLocalSocket::UnconnectedState)
        co_return false;
    ConnectOutcome<QLocalSocket> outcome{socket, limit};
    const bool connected = co_await std::move(outcome);
    co_return connected;
}
