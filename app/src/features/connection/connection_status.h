#pragma once

#include "shared/models/vpn_models.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

// The connection notifier's one state value, read by every screen, the tray and the notifications.
// The notifier holds it const and replaces it whole; a change is made on a copy ("copy with"),
// and emptying an optional field is an explicit reset of that field on the copy.
//
// How `state` moves (the notifier's commands and the engine):
//
//   disconnected, connected, error --connect--------------------> connecting
//   connecting                     --the chain succeeds----------> connected
//   connecting                     --any failure of the attempt--> error (with a message)
//   connected                      --the engine drops the tunnel-> error (the engine's message)
//   connected                      --seamless reconnect fails 3x-> error (no new message)
//   any but disconnected           --disconnect------------------> disconnecting -> disconnected
//   connecting, disconnecting      --connect---------------------> unchanged
struct ConnectionStatus {
    Q_GADGET
    QML_VALUE_TYPE(connectionStatus)
    Q_PROPERTY(int state READ stateIndex CONSTANT)
    Q_PROPERTY(bool isConnected READ isConnected CONSTANT)
    Q_PROPERTY(bool isBusy READ isBusy CONSTANT)
    Q_PROPERTY(QString serverName READ serverNameText CONSTANT)
    Q_PROPERTY(QString serverCountry READ serverCountryText CONSTANT)
    Q_PROPERTY(QString serverCountryCode READ serverCountryCodeText CONSTANT)
    Q_PROPERTY(QString realIp READ realIpText CONSTANT)
    Q_PROPERTY(QString vpnIp READ vpnIpText CONSTANT)
    Q_PROPERTY(QDateTime connectedAt READ connectedAtValue CONSTANT)
    Q_PROPERTY(QString activeProtocol READ activeProtocolLabel CONSTANT)
    Q_PROPERTY(QString errorMessage READ errorMessageText CONSTANT)
    Q_PROPERTY(QString selectedServerId READ selectedServerId CONSTANT)
    // The chosen server (a ServerModel), undefined when none.
    Q_PROPERTY(QVariant selectedServer READ selectedServerValue CONSTANT)
    Q_PROPERTY(QString selectedProtocol READ selectedProtocolLabel CONSTANT)
    Q_PROPERTY(bool killSwitchEnabled MEMBER killSwitchEnabled CONSTANT)
    Q_PROPERTY(bool adBlockEnabled MEMBER adBlockEnabled CONSTANT)
    Q_PROPERTY(int fallbackAttempt MEMBER fallbackAttempt CONSTANT)
    Q_PROPERTY(int totalFallbackProtocols MEMBER totalFallbackProtocols CONSTANT)
    Q_PROPERTY(QStringList attemptedProtocols READ attemptedProtocolLabels CONSTANT)
    Q_PROPERTY(QString retryingProtocol READ retryingProtocolLabel CONSTANT)

public:
    VpnConnectionState state = VpnConnectionState::Disconnected;
    std::optional<QString> serverName;
    std::optional<QString> serverCountry;
    std::optional<QString> serverCountryCode;
    std::optional<QString> realIp;
    std::optional<QString> vpnIp;
    std::optional<QDateTime> connectedAt;
    std::optional<VpnProtocol> activeProtocol;
    std::optional<QString> errorMessage;
    std::optional<ServerModel> selectedServer;
    VpnProtocol selectedProtocol = VpnProtocol::Auto;
    bool killSwitchEnabled = false;
    bool adBlockEnabled = false;
    int fallbackAttempt = 0;
    int totalFallbackProtocols = 0;
    QList<VpnProtocol> attemptedProtocols;
    std::optional<VpnProtocol> retryingProtocol;

    // Time since the tunnel came up, or zero when it has not; `state` is not looked at.
    std::chrono::milliseconds connectionDuration(const QDateTime &now) const;

    bool operator==(const ConnectionStatus &other) const;
    bool operator!=(const ConnectionStatus &other) const { return !(*this == other); }

    int stateIndex() const { return int(state); }
    bool isConnected() const { return state == VpnConnectionState::Connected; }
    bool isBusy() const {
        return state == VpnConnectionState::Connecting || state == VpnConnectionState::Disconnecting;
    }
    QString serverNameText() const { return serverName.value_or(QString()); }
    QString serverCountryText() const { return serverCountry.value_or(QString()); }
    QString serverCountryCodeText() const { return serverCountryCode.value_or(QString()); }
    QString realIpText() const { return realIp.value_or(QString()); }
    QString vpnIpText() const { return vpnIp.value_or(QString()); }
    QDateTime connectedAtValue() const { return connectedAt.value_or(QDateTime()); }
    QString activeProtocolLabel() const;
    QString errorMessageText() const { return errorMessage.value_or(QString()); }
    QString selectedServerId() const { return selectedServer ? selectedServer->id : QString(); }
    QVariant selectedServerValue() const {
        return selectedServer ? QVariant::fromValue(*selectedServer) : QVariant();
    }
    QString selectedProtocolLabel() const;
    QStringList attemptedProtocolLabels() const;
    QString retryingProtocolLabel() const;
};
