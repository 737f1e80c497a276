#pragma once

#include <QString>

#include <memory>
#include <optional>

class AppScope;

// The connection as the diagnostics see it at one moment.
struct ConnectionSnapshot {
    bool connected = false;
    std::optional<QString> vpnIp;
    std::optional<QString> realIp;
    QString protocol; // the active protocol's label; empty when none
};

// Reads the connection without depending on the connection feature; the composition root hands
// out the implementation over the connection notifier.
class ConnectionReader {
public:
    virtual ~ConnectionReader() = default;
    virtual ConnectionSnapshot snapshot() const = 0;

    static std::unique_ptr<ConnectionReader> provide(AppScope &scope);
};
