#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The settings of the settings tab, one field per preference key, replaced whole on every change.
//
// | field              | key                    | absent  |
// |--------------------|------------------------|---------|
// | killSwitch         | "kill_switch"          | false   |  (the engine's position, KillSwitch)
// | autoConnect        | "auto_connect"         | false   |
// | blockAds           | "block_ads"            | false   |
// | blockTrackers      | "block_trackers"       | false   |
// | blockMalware       | "block_malware"        | false   |
// | dnsServer          | "dns_server"           | 1.1.1.1 |
// | protocol           | "selected_protocol"    | Auto    |
// | showSpeedGraph     | "show_speed_graph"     | true    |
// | darkMode           | "dark_mode"            | true    |  (read only)
// | notifications      | "notifications"        | true    |  (read only)
// | startOnBoot        | "start_on_boot"        | false   |
// | splitTunneling     | "split_tunneling"      | false   |  (read only)
// | language           | "language"             | es      |  (the settings' own record)
// | autoReconnect      | "auto_reconnect"       | true    |
// | ipRotation         | "ip_rotation"          | false   |
// | ipRotationInterval | "ip_rotation_interval" | 30min   |
//
// `protocol` is the protocol screen's identifier ("Auto", "VLESS+Reality", "Hysteria2", "CDN",
// "WireGuard", "AmneziaWG"); `ipRotationInterval` one of "15min", "30min", "1h".
struct AppSettings {
    Q_GADGET
    QML_VALUE_TYPE(appSettings)
    Q_PROPERTY(bool killSwitch MEMBER killSwitch CONSTANT)
    Q_PROPERTY(bool autoConnect MEMBER autoConnect CONSTANT)
    Q_PROPERTY(bool blockAds MEMBER blockAds CONSTANT)
    Q_PROPERTY(bool blockTrackers MEMBER blockTrackers CONSTANT)
    Q_PROPERTY(bool blockMalware MEMBER blockMalware CONSTANT)
    Q_PROPERTY(QString dnsServer MEMBER dnsServer CONSTANT)
    Q_PROPERTY(QString protocol MEMBER protocol CONSTANT)
    Q_PROPERTY(bool showSpeedGraph MEMBER showSpeedGraph CONSTANT)
    Q_PROPERTY(bool darkMode MEMBER darkMode CONSTANT)
    Q_PROPERTY(bool notifications MEMBER notifications CONSTANT)
    Q_PROPERTY(bool startOnBoot MEMBER startOnBoot CONSTANT)
    Q_PROPERTY(bool splitTunneling MEMBER splitTunneling CONSTANT)
    Q_PROPERTY(QString language MEMBER language CONSTANT)
    Q_PROPERTY(bool autoReconnect MEMBER autoReconnect CONSTANT)
    Q_PROPERTY(bool ipRotation MEMBER ipRotation CONSTANT)
    Q_PROPERTY(QString ipRotationInterval MEMBER ipRotationInterval CONSTANT)

public:
    bool killSwitch = false;
    bool autoConnect = false;
    bool blockAds = false;
    bool blockTrackers = false;
    bool blockMalware = false;
    QString dnsServer = QStringLiteral("1.1.1.1");
    QString protocol = QStringLiteral("Auto");
    bool showSpeedGraph = true;
    bool darkMode = true;
    bool notifications = true;
    bool startOnBoot = false;
    bool splitTunneling = false;
    QString language = QStringLiteral("es");
    bool autoReconnect = true;
    bool ipRotation = false;
    QString ipRotationInterval = QStringLiteral("30min");

    bool operator==(const AppSettings &) const = default;
};
