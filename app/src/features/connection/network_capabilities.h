#pragma once

#include <QString>

// One analysis of the current network, as the protocol order sees it.
struct NetworkCapabilities {
    bool udp = false;     // a name lookup (which travels over UDP) succeeded
    bool tls = false;     // a direct TCP connection to a public resolver's port 443 succeeded
    bool captive = false; // a captive portal intercepts plain HTTP
    QString type;         // "ethernet", "wifi", "mobile" or "unknown"
    QString id;           // the network's identifier (see NetworkAnalyzer)

    // The form written to the debug log.
    QString toString() const {
        auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
        return QStringLiteral("NetworkCapabilities(udp=") + b(udp) + QStringLiteral(", tls=") + b(tls) +
               QStringLiteral(", captive=") + b(captive) + QStringLiteral(", type=") + type +
               QStringLiteral(", id=") + id + QLatin1Char(')');
    }

    bool operator==(const NetworkCapabilities &) const = default;
};
