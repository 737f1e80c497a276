#pragma once

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class AppScope;

// How long a TCP connection to host:port takes to open, name resolution included. The one probe
// behind the catalogue's best-server choice, the server pings and the IP lookup's latency; each
// caller brings its own limit and cache.
class TcpProber {
public:
    virtual ~TcpProber() = default;

    // Whole milliseconds from the call until the connection is open, or nothing when it fails or
    // the limit passes first. The connection is closed at once; nothing is sent.
    virtual QCoro::Task<std::optional<int>> connectTime(QString host, int port,
                                                        std::chrono::milliseconds limit) = 0;

    static std::unique_ptr<TcpProber> provide(AppScope &scope);
};

// The real probe over QTcpSocket.
class SocketTcpProber : public TcpProber {
public:
    QCoro::Task<std::optional<int>> connectTime(QString host, int port,
                                                std::chrono::milliseconds limit) override;
};
