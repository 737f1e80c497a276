#pragma once

#include "shared/models/vpn_enums.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppScope;
class Clock;

// The words and colours under the connect button: the state line, the connection time and the
// protocol chip.
//
//   state                          line                                   colour
//   disconnected                   statusUnprotected                      textSecondary
//   connecting                     statusConnecting, dots                 blue
//   connecting, retrying protocol  "Probando " + name + " (n/m)", dots    blue
//   connected                      statusProtected                        green
//   disconnecting                  disconnecting, dots                    blue
//   error                          connectionError                        orange
//
// QML: the singleton `HomeStatus`. States are VpnConnectionState indices and protocols their
// display names ("VLESS+Reality"), as `Connection.status` gives them.
class HomeStatus : public QObject {
    Q_OBJECT

public:
    static constexpr int kLineSize = 17;
    static constexpr int kRetryLineSize = 14;
    static constexpr std::chrono::milliseconds kDotsCycle{1200};
    static constexpr int kDotSteps = 4;

    struct Chip {
        QString label;
        QColor color;
    };

    explicit HomeStatus(Clock &clock, QObject *parent = nullptr);

    static std::unique_ptr<HomeStatus> provide(AppScope &scope);

    // The text key of the state's line; empty when the line is the fallback progress instead.
    static QString statusKey(VpnConnectionState state, bool retrying);
    // "Probando Hysteria2 (3/4)" for the zero-based attempt 2 of 4.
    static QString fallbackText(VpnProtocol protocol, int attempt, int total);
    // The whole line, with `tr` turning a key into its text.
    static QString statusText(VpnConnectionState state, std::optional<VpnProtocol> retrying, int attempt,
                              int total, const std::function<QString(const QString &)> &tr);
    static QColor statusColorOf(VpnConnectionState state, const QColor &textSecondary);
    static int lineSize(bool retrying) { return retrying ? kRetryLineSize : kLineSize; }
    static bool showsDots(VpnConnectionState state);
    // How many dots show at the dots clock's value 0 … 1: none, one, two, three, 300 ms each.
    static int dotCount(double clockValue);
    // The line cross-fades when this changes.
    static QString lineKey(VpnConnectionState state, std::optional<VpnProtocol> retrying, int attempt);
    // "HH:MM:SS"; hours unbounded; a negative time (connectedAt ahead of now) reads 00:00:00.
    static QString formatElapsed(std::chrono::milliseconds elapsed);
    // No chip for `auto` or no protocol.
    static std::optional<Chip> chipOf(std::optional<VpnProtocol> protocol);

    Q_INVOKABLE QString statusKey(int state, const QString &retryingProtocol) const;
    Q_INVOKABLE QString fallbackText(const QString &retryingProtocol, int attempt, int total) const;
    Q_INVOKABLE QColor statusColor(int state, const QColor &textSecondary) const;
    Q_INVOKABLE int statusSize(const QString &retryingProtocol) const;
    Q_INVOKABLE bool dots(int state) const;
    Q_INVOKABLE int dotsAt(double clockValue) const { return dotCount(clockValue); }
    Q_INVOKABLE QString lineKey(int state, const QString &retryingProtocol, int attempt) const;
    // The time from `connectedAt` to the clock's now.
    Q_INVOKABLE QString elapsedText(const QDateTime &connectedAt) const;
    Q_INVOKABLE QString chipLabel(const QString &protocol) const;
    Q_INVOKABLE QColor chipColor(const QString &protocol) const;

private:
    Clock &m_clock;
};
